#pragma once
#include "db/connection.h"

#include <QString>

// Takes a patient out of the examination room: undoes the patient's newest
// visit (unless it is paid), giving its drugs back to stock and deleting its
// order lines and register rows, and deletes the patient's queue rows; all in
// one transaction.
void removeFromExaminationRoom(db::Connection &c, const QString &hn);
