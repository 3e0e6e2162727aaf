#pragma once
// A save whose commit is cut off on its way, landing or not: what a window
// that saves through the relay goes through until the server has told how
// the commit ended.
#include "db/statementwatch.h"
#include "platform/messages.h"
#include "support/serverrelay.h"

#include <QtTest/QtTest>

#include <functional>

// `save` runs with the host hanging once the commit's mark is answered, so
// the commit itself is what waits and the user is told it is not known
// whether it was stored; `save` also checks what the window shows at once.
// The server then comes back, the connection lost with the commit first
// unless it `lands`; a read through `c` reaches it, and the one box after
// that tells the commit stored or not. A check that fails here fails the
// test: the caller returns when QTest::currentTestFailed().
inline void cutAtCommitAndSettle(ServerRelay &relay, db::Connection &c, MessageSpy &messages, bool lands,
                                 const std::function<void()> &save)
{
    db::watchStatements([&relay](const db::RanStatement &s) {
        if (s.sql.contains(QLatin1String("into commitmark")))
            relay.setHung(true);
    });
    save();
    db::watchStatements({});
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!messages.texts().isEmpty() && messages.texts().last().contains(QStringLiteral("ยังไม่ทราบ")),
             qPrintable(messages.texts().join('|')));

    messages.clear();
    if (!lands)
        relay.setUp(false);
    QVERIFY(relay.bringBackAndReach(c));
    QTRY_COMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.texts().first().contains(lands ? QStringLiteral("ถูกบันทึกแล้ว")
                                                     : QStringLiteral("ไม่ได้บันทึก")),
             qPrintable(messages.texts().first()));
}
