#pragma once
#include "db/connection.h"

#include <QString>

// Takes a patient out of the examination room: undoes the patient's newest
// visit (unless it is paid), giving its drugs back to stock and deleting all
// its order lines and register rows, and deletes the patient's queue rows;
// all in one transaction. A patient who is no longer in the examination
// queue (an out-of-date list) is left as is.
void removeFromExaminationRoom(db::Connection &c, const QString &hn);
