/*
 * Wraps libsodium's password hashing: every call first makes sure the library is initialised; hash
 * makes a self-describing string carrying its own salt and limits, and verify checks a plain
 * password against such a string only after isHash recognises its prefix.
 */
#include "session/password.h"

#include <sodium.h>
#include <stdexcept>

namespace password {
namespace {
void ensureInit()
{
    // sodium_init runs only on the first call; a failure is remembered, so every later call throws
    // as well.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString hash(const QString &plain)
{
    ensureInit();
    const QByteArray pw = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The hash string is plain ASCII, so Latin-1 carries it unchanged.
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

bool verify(const QString &plain, const QString &storedHash)
{
    ensureInit();
    // Stored text without the hash prefix never verifies here; checkUser compares such text
    // itself.
    if (!isHash(storedHash))
        return false;
    const QByteArray h = storedHash.toLatin1();
    const QByteArray pw = plain.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace password
