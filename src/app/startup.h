#pragma once
#include <QString>

// The settings files beside the program that hold a database password
// (Items\serverdb.txt, Items\dbaccount.txt) are made readable by their owner
// only, as the program starts: a copy or an earlier installation may have
// left them readable by everyone. Both are tried; throws AppError naming the
// ones that stay open.
void narrowSecretFiles(const QString &programDir);
