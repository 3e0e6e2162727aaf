#pragma once

namespace doctorwindow {

// The page is being filled from the database: its change handlers write nothing.
class FillScope
{
public:
    explicit FillScope(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FillScope() { m_flag = m_old; }
    FillScope(const FillScope &) = delete;
    FillScope &operator=(const FillScope &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

} // namespace doctorwindow
