#pragma once
#include <QString>

// The body-mass index of the visit dialog and its class words.

inline const QString kBmiNotComputable = QStringLiteral("คำนวนไม่ได้");
inline const QString kBmiNoClass = QStringLiteral("ระบุผลไม่ได้");

struct BmiResult
{
    QString index;      // one decimal, or kBmiNotComputable
    QString bmiClass;   // the class of `index`
};

// Index = weight / (height in metres)^2 from the typed texts (centimetres,
// kilograms). An empty height or weight gives empty texts: nothing to compute
// yet. A text that is no number, or a height of 0, gives kBmiNotComputable
// with kBmiNoClass.
BmiResult bmiFromTexts(const QString &heightCm, const QString &weightKg);

// The class of an index text: "ผอม" below 18.5 (not 0), "ปกติ" 18.5 to 22.9,
// "น้ำหนักเกิน" 23.0 to 24.9, "อ้วน" 25.0 to 29.9, "อ้วนมาก" from 30.0,
// kBmiNoClass for 0 or a text that is no number, empty for an empty text.
// A value between two classes (more than one decimal) leaves the class as it
// was: `previous`.
QString bmiClass(const QString &indexText, const QString &previous = QString());
