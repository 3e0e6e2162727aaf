#pragma once

namespace db {

// A step the user asked to write, held from its first statement: an outage
// met by a read it makes before its transaction (a check, a lookup that fills
// the write) is a write given up too, told even once the window has told the
// outage, so the write never ends without a word.
class WriteStep
{
public:
    WriteStep();
    ~WriteStep();
    WriteStep(const WriteStep &) = delete;
    WriteStep &operator=(const WriteStep &) = delete;
};

} // namespace db
