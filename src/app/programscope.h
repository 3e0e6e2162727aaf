#pragma once

// The program's one database connection lives for the whole run, but it must
// end while the application object still exists: Qt's registry of database
// connections and the database driver plug-in go with the application's
// statics, and a connection closed after them crashes the exit.
//
// Declare one right after the application object: it makes the registry
// before the connection (so the registry outlives it) and, when it goes,
// closes the connection and removes it from the registry.
class ProgramConnectionScope
{
public:
    ProgramConnectionScope();
    ~ProgramConnectionScope();
    ProgramConnectionScope(const ProgramConnectionScope &) = delete;
    ProgramConnectionScope &operator=(const ProgramConnectionScope &) = delete;
};
