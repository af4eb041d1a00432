// Typing rules of an IPv4 address field, and the address its text stands for.
#pragma once

#include <QValidator>
#include <string>

// Up to four dot-separated fields of at most three digits, each at most 255. Acceptable
// once all four fields hold a number, Intermediate while some are missing or empty,
// Invalid for anything else (a letter, a fifth field, 256).
class CIpv4Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The field's text as "a.b.c.d": missing or empty fields read as 0 and leading zeros are
// dropped (a reader must never take "010" for octal). "" when the text breaks the rules.
std::string Ipv4FieldText(const QString& text);
