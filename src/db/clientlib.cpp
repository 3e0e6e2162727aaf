#include "db/clientlib.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <mysql.h>

namespace db::detail {

int socketOf(const QSqlDatabase &d)
{
    if (!d.isOpen() || !d.driver())
        return -1;
    const QVariant h = d.driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0))
        return -1;
    MYSQL *m = *static_cast<MYSQL *const *>(h.constData());
    return m ? int(mysql_get_socket(m)) : -1;
}

bool serverAnswers(const ServerAddress &a, int seconds, const QList<qint64> &sessionsToEnd)
{
    mysql_thread_init();
    MYSQL *m = mysql_init(nullptr);
    if (!m)
        return false;
    const unsigned wait = unsigned(std::max(1, seconds));
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &wait);
    mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &wait);
    mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &wait);
    bool answered = false;
    if (mysql_real_connect(m, a.host.constData(), a.user.constData(), a.password.constData(), nullptr,
                           a.port, nullptr, 0)) {
        answered = mysql_query(m, "DO 0") == 0;
        for (qint64 id : sessionsToEnd) {
            const QByteArray kill = "KILL CONNECTION " + QByteArray::number(id);
            mysql_query(m, kill.constData());
        }
    } else {
        // A refusal the server itself gave (a wrong password, too many
        // connections) is an answer; silence or a refused port is not.
        const unsigned code = mysql_errno(m);
        answered = code != 0 && code < 2000;
    }
    mysql_close(m);
    mysql_thread_end();
    return answered;
}

} // namespace db::detail
