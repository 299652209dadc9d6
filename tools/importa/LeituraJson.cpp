/*
 * Reads a JSON object with a recursive-descent reader that walks one position over the text.
 * Members of inner objects go into the same map as their outer members, under dotted keys. Each
 * value is kept as its kind plus its text, and numbers are kept as written, for InteiroJson to
 * convert later. Arrays are not read by the reader: LeListaJson finds the array by its key, splits
 * it into its top-level objects by brace depth, and reads each one with LeObjetoJson.
 */
#include "tools/importa/LeituraJson.h"

#include "platform/Windows1252.h"

#include <cctype>
#include <charconv>

namespace {

class TLeitor {
public:
    explicit TLeitor(std::string_view t) : t_(t) {}

    bool Objeto(const std::string& prefixo, std::map<std::string, TValorJson>& membros) {
        if (!Le('{'))
            return false;
        // An empty object succeeds and adds no key, so an empty inner object leaves no trace in
        // the map.
        if (Le('}'))
            return true;
        do {
            std::string nome;
            if (!Texto(nome) || !Le(':'))
                return false;
            // For example, {"a": {"b": 1}} stores the key "a.b".
            const std::string chave = prefixo.empty() ? nome : prefixo + "." + nome;
            Brancos();
            if (pos_ < t_.size() && t_[pos_] == '{') {
                // The inner object writes into the same map under the dotted prefix; the continue
                // jumps to the do-while test, so a comma is still required between members.
                if (!Objeto(chave, membros))
                    return false;
                continue;
            }
            TValorJson valor;
            // A value that is an array fails here, and so does the whole read.
            if (!Valor(valor))
                return false;
            // A repeated name overwrites the earlier value, so the last one wins.
            membros[chave] = valor;
        } while (Le(','));
        // A trailing comma fails earlier, when Texto finds '}' where a name should be.
        return Le('}');
    }

    bool Fim() {
        Brancos();
        // Only whitespace may follow the object.
        return pos_ == t_.size();
    }

private:
    void Brancos() {
        while (pos_ < t_.size() &&
               std::string_view(" \t\n\r").find(t_[pos_]) != std::string_view::npos)
            ++pos_;
    }
    bool Le(char c) {
        Brancos();
        if (pos_ < t_.size() && t_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Palavra(std::string_view p) {
        // Unlike Le, this skips no whitespace first.
        if (t_.substr(pos_, p.size()) != p)
            return false;
        pos_ += p.size();
        return true;
    }
    // Four hexadecimal digits of a \\u escape.
    bool Hex4(unsigned& codigo) {
        // Four characters must remain before any digit is read.
        if (pos_ + 4 > t_.size())
            return false;
        codigo = 0;
        for (int i = 0; i < 4; ++i) {
            const auto h = static_cast<unsigned char>(t_[pos_++]);
            if (!std::isxdigit(h))
                return false;
            // For example, "00e9" gives 0xE9 = 233.
            codigo = codigo * 16 +
                     static_cast<unsigned>(std::isdigit(h) ? h - '0' : std::tolower(h) - 'a' + 10);
        }
        return true;
    }
    // A \\u escape, a surrogate pair as one character; a lone surrogate is malformed.
    bool Unicode(std::string& s) {
        unsigned codigo = 0;
        // A low surrogate with no high one before it is rejected.
        if (!Hex4(codigo) || (codigo >= 0xDC00 && codigo <= 0xDFFF))
            return false;
        if (codigo >= 0xD800 && codigo <= 0xDBFF) {
            unsigned baixo = 0;
            if (!Palavra("\\u") || !Hex4(baixo) || baixo < 0xDC00 || baixo > 0xDFFF)
                return false;
            // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            codigo = 0x10000 + ((codigo - 0xD800) << 10) + (baixo - 0xDC00);
        }
        AcrescentaUtf8(static_cast<char32_t>(codigo), s);
        return true;
    }
    bool Texto(std::string& s) {
        if (!Le('"'))
            return false;
        while (pos_ < t_.size()) {
            // Bytes other than the quote and the backslash are copied unchanged, so UTF-8 input
            // passes through as it is.
            const char c = t_[pos_++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return false; // a control character stands only escaped
            if (c != '\\') {
                s += c;
                continue;
            }
            if (pos_ >= t_.size())
                return false;
            const char e = t_[pos_++];
            switch (e) {
            case 'n':
                s += '\n';
                break;
            case 'r':
                s += '\r';
                break;
            case 't':
                s += '\t';
                break;
            case 'b':
                s += '\b';
                break;
            case 'f':
                s += '\f';
                break;
            case '"':
            case '\\':
            case '/':
                s += e;
                break;
            case 'u':
                if (!Unicode(s))
                    return false;
                break;
            default:
                return false;
            }
        }
        return false;
    }
    // Digits from the position on; whether there was at least one.
    bool Digitos() {
        const size_t inicio = pos_;
        while (pos_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[pos_])))
            ++pos_;
        return pos_ > inicio;
    }
    // A number by JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Numero() {
        Palavra("-");
        // "0" stands alone: in "01" the digit after the zero makes the number malformed.
        if (Palavra("0")) {
            if (pos_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[pos_])))
                return false;
        } else if (!Digitos()) {
            return false;
        }
        // A point must be followed by at least one digit, so "1." fails.
        if (Palavra(".") && !Digitos())
            return false;
        if (Palavra("e") || Palavra("E")) {
            // The sign after the exponent mark is optional.
            if (!Palavra("+"))
                Palavra("-");
            if (!Digitos())
                return false;
        }
        return true;
    }
    bool Valor(TValorJson& v) {
        Brancos();
        if (pos_ >= t_.size())
            return false;
        const char c = t_[pos_];
        if (c == '"') {
            v.Tipo = TValorJson::Tipo::Texto;
            return Texto(v.Texto);
        }
        if (Palavra("null")) {
            v.Tipo = TValorJson::Tipo::Nulo;
            return true;
        }
        // Logical values keep their word as the text.
        for (std::string_view p : {"true", "false"})
            if (Palavra(p)) {
                v.Tipo = TValorJson::Tipo::Logico;
                v.Texto = p;
                return true;
            }
        const size_t inicio = pos_;
        if (!Numero())
            return false;
        v.Tipo = TValorJson::Tipo::Numero;
        // The number's text is kept exactly as written, for example "-1.5e3".
        v.Texto = t_.substr(inicio, pos_ - inicio);
        return true;
    }

    std::string_view t_;
    size_t pos_ = 0;
};

} // namespace

std::optional<long long> InteiroJson(const TValorJson& valor) {
    if (valor.Tipo != TValorJson::Tipo::Numero)
        return std::nullopt;
    long long n = 0;
    const char* fim = valor.Texto.data() + valor.Texto.size();
    // from_chars stops at a '.' or an 'e', so p != fim rejects "1.5" and "1e3"; a value beyond 64
    // bits reports result_out_of_range.
    const auto [p, erro] = std::from_chars(valor.Texto.data(), fim, n);
    if (erro != std::errc() || p != fim)
        return std::nullopt;
    return n;
}

std::optional<std::map<std::string, TValorJson>> LeObjetoJson(std::string_view texto) {
    std::map<std::string, TValorJson> membros;
    TLeitor leitor(texto);
    if (!leitor.Objeto("", membros) || !leitor.Fim())
        return std::nullopt;
    return membros;
}

std::optional<std::vector<std::map<std::string, TValorJson>>> LeListaJson(std::string_view texto,
                                                                          std::string_view nome) {
    // Only this exact spelling is found, with one space after the colon, and only its first
    // occurrence.
    const std::string chave = "\"" + std::string(nome) + "\": [";
    const size_t inicio = texto.find(chave);
    if (inicio == std::string_view::npos)
        return std::nullopt;
    std::vector<std::map<std::string, TValorJson>> objetos;
    // The objects split at their top level, strings skipped whole.
    int fundo = 0;
    bool emTexto = false;
    size_t de = 0;
    for (size_t i = inicio + chave.size(); i < texto.size(); ++i) {
        const char c = texto[i];
        if (emTexto) {
            // The escaped character is skipped, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                emTexto = false;
        } else if (c == '"') {
            emTexto = true;
        } else if (c == '{' && fundo++ == 0) {
            de = i;
        } else if (c == '}' && --fundo == 0) {
            // For example, [{"a":1},{"b":{"c":2}}] gives two maps: {a} and {b.c}.
            auto objeto = LeObjetoJson(texto.substr(de, i + 1 - de));
            if (!objeto)
                return std::nullopt;
            objetos.push_back(std::move(*objeto));
        } else if (c == ']' && fundo == 0) {
            return objetos;
        }
    }
    // The text ended before the array was closed.
    return std::nullopt;
}
