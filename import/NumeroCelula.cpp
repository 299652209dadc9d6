#include "import/NumeroCelula.h"

#include <optional>

namespace {

// The value digits × 10^expoente, the digits without leading zeros ("" for zero).
struct TDecimal {
    bool Negativo = false;
    std::string Digitos;
    long Expoente = 0;
};

bool EhDigito(char c) {
    return c >= '0' && c <= '9';
}

// Longer plain forms are not built: a cell holds at most 15 significant digits and a double
// stays within 10^±308, so only a text that is no stored number comes near this.
constexpr long MaiorExpoente = 400;

std::optional<TDecimal> Decompoe(std::string_view t) {
    TDecimal d;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        d.Negativo = t[i++] == '-';
    bool algumDigito = false;
    for (; i < t.size() && EhDigito(t[i]); ++i) {
        algumDigito = true;
        if (!d.Digitos.empty() || t[i] != '0')
            d.Digitos += t[i];
    }
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && EhDigito(t[i]); ++i) {
            algumDigito = true;
            if (!d.Digitos.empty() || t[i] != '0')
                d.Digitos += t[i];
            --d.Expoente;
        }
    }
    if (!algumDigito)
        return std::nullopt;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        bool negativo = false;
        if (i < t.size() && (t[i] == '-' || t[i] == '+'))
            negativo = t[i++] == '-';
        if (i == t.size())
            return std::nullopt;
        long e = 0;
        for (; i < t.size() && EhDigito(t[i]); ++i) {
            if (e > 100000)
                return std::nullopt;
            e = e * 10 + (t[i] - '0');
        }
        d.Expoente += negativo ? -e : e;
    }
    if (i != t.size())
        return std::nullopt;
    // Trailing zeros of the digits move into the exponent.
    while (!d.Digitos.empty() && d.Digitos.back() == '0') {
        d.Digitos.pop_back();
        ++d.Expoente;
    }
    if (d.Digitos.empty()) {
        d.Negativo = false;
        d.Expoente = 0;
    }
    if (d.Expoente > MaiorExpoente || d.Expoente < -MaiorExpoente)
        return std::nullopt;
    return d;
}

} // namespace

std::string NumeroComoTexto(std::string_view numero, char separadorDecimal) {
    const auto d = Decompoe(numero);
    if (!d)
        return std::string(numero);
    if (d->Digitos.empty())
        return "0";
    std::string t = d->Negativo ? "-" : "";
    if (d->Expoente >= 0)
        return t + d->Digitos + std::string(static_cast<std::size_t>(d->Expoente), '0');
    const std::size_t casas = static_cast<std::size_t>(-d->Expoente);
    if (casas >= d->Digitos.size())
        return t + "0" + separadorDecimal + std::string(casas - d->Digitos.size(), '0') +
               d->Digitos;
    const std::size_t inteiros = d->Digitos.size() - casas;
    return t + d->Digitos.substr(0, inteiros) + separadorDecimal + d->Digitos.substr(inteiros);
}

std::string NumeroComoPreco(std::string_view numero) {
    const auto d = Decompoe(numero);
    if (!d)
        return std::string(numero);
    if (d->Expoente >= 0)
        return NumeroComoTexto(numero, '.'); // an integer: no separator in it
    return (d->Negativo ? "-" : "") + d->Digitos + "E" + std::to_string(d->Expoente);
}
