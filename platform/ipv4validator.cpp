#include "platform/ipv4validator.h"

#include <array>
#include <cstdio>

namespace {

struct Ipv4Fields {
    std::array<int, 4> octets{};
    int filled = 0;  // fields holding at least one digit
};

// False when the text can never become an address, whatever is typed next.
bool ReadFields(const QString& text, Ipv4Fields& fields) {
    fields = Ipv4Fields{};
    int index = 0;
    int digits = 0;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('.')) {
            // A fourth dot would open a fifth field and push index past the end of octets.
            if (index == 3) {
                return false;
            }
            fields.filled += digits > 0 ? 1 : 0;
            ++index;
            digits = 0;
            continue;
        }
        // Leading zeros count as digits: "0255" fails at its fourth.
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9') || ++digits > 3) {
            return false;
        }
        int& octet = fields.octets[index];
        octet = octet * 10 + (ch.unicode() - '0');
        if (octet > 255) {
            return false;
        }
    }
    // No dot follows the last field, so it is counted here: "10.0..5" gives 3, Intermediate.
    fields.filled += digits > 0 ? 1 : 0;
    return true;
}

}  // namespace

QValidator::State CIpv4Validator::validate(QString& input, int& /*pos*/) const {
    Ipv4Fields fields;
    if (!ReadFields(input, fields)) {
        return Invalid;
    }
    return fields.filled == 4 ? Acceptable : Intermediate;
}

std::string Ipv4FieldText(const QString& text) {
    Ipv4Fields fields;
    if (!ReadFields(text, fields)) {
        return {};
    }
    char dotted[16];
    std::snprintf(dotted, sizeof dotted, "%d.%d.%d.%d", fields.octets[0], fields.octets[1],
                  fields.octets[2], fields.octets[3]);
    return dotted;
}
