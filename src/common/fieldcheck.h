#pragma once
#include "common/error.h"

#include <QString>

// Every typed value is checked before anything is written: it must fit its
// column's width and hold only letters that the columns' Thai code page
// (tis620) has. The refusal is one Thai message that names the field, so the
// server's English never reaches the user.

// A value refused by that check; nothing was written.
class FieldRefused : public AppError
{
public:
    using AppError::AppError;
};

// The refusal for a field's text, empty when the text can be stored. The
// letters the code page lacks are named first (each once), else the width.
QString fieldRefusal(const QString &caption, const QString &text, int width);

// Throws FieldRefused with that refusal.
void requireStorableField(const QString &caption, const QString &text, int width);

// Whether the columns can hold every letter of the text. A search for text
// they cannot hold finds nothing, quietly.
bool storableText(const QString &text);
