#pragma once
#include <QString>

// The name this workstation writes into the shared scratch tables, so that
// each desk reads, prints and clears only its own rows there. Stable across
// runs: the machine's host name and a digest of the program folder (two
// copies of the program on one machine are two desks). At most 64 characters.
QString workstationId();

// Tests play several desks in one process; an empty id restores the real one.
void setWorkstationId(const QString &id);
