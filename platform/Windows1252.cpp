/*
 * Converts between Windows-1252 bytes and Unicode code points, and between Windows-1252 text and
 * UTF-8. Only bytes 0x80 to 0x9F stand for a character other than the code point of the same
 * value, so ParaUnicode and DeUnicode consult Faixa80 for that range and pass every other value
 * through. DeUtf8 and EhUtf8 decode the same way: Comprimento gives the length from the lead byte,
 * each continuation byte adds six bits, and Caractere refuses what that length may not carry.
 * ParaUtf8 goes back through ParaUnicode and AcrescentaUtf8.
 */
#include "platform/Windows1252.h"

#include <algorithm>

namespace {

// Characters of 0x80 to 0x9F; the five holes map to the C1 control of the same value.
constexpr char16_t Faixa80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The length of the sequence a lead byte opens, 0 for a byte that cannot open one.
size_t Comprimento(unsigned char b) {
    if (b < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only open overlong two-byte forms, and 0xF5
    // and above because they would pass U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

// Whether a whole sequence of n bytes holds a character: overlong forms (a NUL or a line end
// in disguise), surrogates and code points past U+10FFFF do not.
bool Caractere(char32_t codigo, size_t n) {
    // Minimo[n] is the smallest code point that needs n bytes: E0 80 80 decodes to 0, below 0x800,
    // and is refused.
    static constexpr char32_t Minimo[] = {0, 0, 0x80, 0x800, 0x10000};
    return codigo >= Minimo[n] && !(codigo >= 0xD800 && codigo <= 0xDFFF) && codigo <= 0x10FFFF;
}

} // namespace

char32_t ParaUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? Faixa80[byte - 0x80] : char32_t(byte);
}

char DeUnicode(char32_t codigo) {
    if (codigo < 0x80 || (codigo >= 0xA0 && codigo <= 0xFF))
        return static_cast<char>(codigo);
    // The hole entries hold their own value, so a C1 control such as U+0081 goes back to byte
    // 0x81.
    for (int i = 0; i < 32; ++i)
        if (Faixa80[i] == codigo)
            return static_cast<char>(0x80 + i);
    return '?';
}

std::string DeUtf8(std::string_view utf8) {
    std::string saida;
    saida.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        auto lider = static_cast<unsigned char>(utf8[i]);
        size_t n = Comprimento(lider);
        // The lead keeps 7 - n bits: 0x1F for n = 2, 0x0F for 3, 0x07 for 4. For n = 0 the value
        // is never used.
        char32_t codigo = n == 1 ? lider : lider & (0x7F >> n);
        size_t j = 1;
        // Stops at the first byte that is not a continuation or at the end of the input, leaving j
        // as the bytes taken so far.
        for (; n > 1 && j < n && i + j < utf8.size(); ++j) {
            auto b = static_cast<unsigned char>(utf8[i + j]);
            if ((b & 0xC0) != 0x80)
                break;
            codigo = (codigo << 6) | (b & 0x3F);
        }
        bool inteira = n != 0 && j == n;
        saida += inteira && Caractere(codigo, n) ? DeUnicode(codigo) : '?';
        // A broken sequence gives a single '?' and skips only what was taken, so the byte that
        // broke it is decoded afresh: "\xE2\x82" "A" gives "?A".
        i += inteira ? n : std::max<size_t>(j, 1);
    }
    return saida;
}

void AcrescentaUtf8(char32_t c, std::string& saida) {
    if (c < 0x80) {
        saida += static_cast<char>(c);
    } else if (c < 0x800) {
        saida += static_cast<char>(0xC0 | (c >> 6));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        saida += static_cast<char>(0xE0 | (c >> 12));
        saida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        saida += static_cast<char>(0xF0 | (c >> 18));
        saida += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        saida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ParaUtf8(std::string_view cp1252) {
    std::string saida;
    // An estimate for the bytes that grow to two or three; the string grows past it when needed.
    saida.reserve(cp1252.size() + cp1252.size() / 4);
    for (char c : cp1252)
        AcrescentaUtf8(ParaUnicode(static_cast<unsigned char>(c)), saida);
    return saida;
}

bool EhUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        auto lider = static_cast<unsigned char>(bytes[i]);
        size_t n = Comprimento(lider);
        // A sequence cut off by the end makes the whole text fail, whereas DeUtf8 writes a '?' for
        // it.
        if (n == 0 || i + n > bytes.size())
            return false;
        char32_t codigo = n == 1 ? lider : lider & (0x7F >> n);
        for (size_t j = 1; j < n; ++j) {
            auto b = static_cast<unsigned char>(bytes[i + j]);
            if ((b & 0xC0) != 0x80)
                return false;
            codigo = (codigo << 6) | (b & 0x3F);
        }
        if (!Caractere(codigo, n))
            return false;
        i += n;
    }
    return true;
}
