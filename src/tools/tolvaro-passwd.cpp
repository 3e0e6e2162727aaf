// Reads a password on standard input and prints its stored hash; used by the
// set-up script to write the first administrator.
#include "session/password.h"

#include <iostream>
#include <iterator>
#include <string>

int main()
{
    std::string pw((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    while (!pw.empty() && (pw.back() == '\n' || pw.back() == '\r'))
        pw.pop_back();
    if (pw.empty()) {
        std::cerr << "empty password\n";
        return 1;
    }
    std::cout << password::hash(QString::fromStdString(pw)).toStdString() << "\n";
    return 0;
}
