#pragma once
#include <QString>

// User passwords are kept as salted hashes (libsodium's Argon2id strings).
namespace password {

// A new salted hash of the password, as the text stored in usr.PASS.
QString hash(const QString &plain);

// True when the stored text is a hash made by hash() (not an old plain text).
bool isHash(const QString &stored);

// True when the password matches the stored hash.
bool verify(const QString &plain, const QString &storedHash);

} // namespace password
