/*
 * Turns typed height and weight texts into a one-decimal body-mass index text and a class word.
 * bmiFromTexts classifies the formatted text, not the raw value, so the class always agrees with
 * the printed digits.
 */
#include "visit/bmi.h"

#include "common/numbers.h"

#include <cmath>

namespace {

bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(*value);
}

} // namespace

BmiResult bmiFromTexts(const QString &heightCm, const QString &weightKg)
{
    // A patient with no measurements shows no index, never the last one.
    if (heightCm.trimmed().isEmpty() || weightKg.trimmed().isEmpty())
        return {};
    double height = 0, weight = 0;
    // Only a zero height is refused; a negative height or weight still computes.
    if (!readNumber(heightCm, &height) || !readNumber(weightKg, &weight) || height == 0)
        return {kBmiNotComputable, kBmiNoClass};
    // Centimetres to metres: 170 cm and 65 kg give 65 / 2.89 ≈ 22.49, formatted "22.5", class
    // "ปกติ".
    const double metres = height * 0.01;
    const double index = weight / (metres * metres);
    // Catches an index that overflows, for example from a height so small that its square rounds
    // to 0.
    if (!std::isfinite(index))
        return {kBmiNotComputable, kBmiNoClass};
    const QString text = formatFloat(QStringLiteral("0.0"), index);
    return {text, bmiClass(text)};
}

QString bmiClass(const QString &indexText, const QString &previous)
{
    if (indexText.trimmed().isEmpty())
        return {};
    double v = 0;
    if (!readNumber(indexText, &v))
        return kBmiNoClass;
    // `previous` survives only when no test matches, e.g. 22.95, which lies between 22.9 and 23.0.
    QString cls = previous;
    // In this order, each test that holds overwriting the one before; the
    // text tests put the printed boundaries into their stated class.
    if (v < 18.5 && v != 0)
        cls = QStringLiteral("ผอม");
    if (v >= 18.5 && v <= 22.9)
        cls = QStringLiteral("ปกติ");
    if (v >= 23.0 && v <= 24.9)
        cls = QStringLiteral("น้ำหนักเกิน");
    if (v >= 25.0 && v <= 29.9)
        cls = QStringLiteral("อ้วน");
    if (v >= 30.0)
        cls = QStringLiteral("อ้วนมาก");
    // Zero overrides every range above, giving kBmiNoClass.
    if (v == 0)
        cls = kBmiNoClass;
    const QString t = indexText.trimmed();
    if (t == QLatin1String("18.5") || t == QLatin1String("22.9"))
        cls = QStringLiteral("ปกติ");
    if (t == QLatin1String("23.0") || t == QLatin1String("24.9"))
        cls = QStringLiteral("น้ำหนักเกิน");
    if (t == QLatin1String("25.0") || t == QLatin1String("29.9"))
        cls = QStringLiteral("อ้วน");
    if (t == QLatin1String("30.0"))
        cls = QStringLiteral("อ้วนมาก");
    return cls;
}
