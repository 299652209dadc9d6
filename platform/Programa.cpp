// Starting another program.
#include "platform/Programa.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/Caminho.h"
#include "platform/Erro.h"
#include "platform/Executavel.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/Lancamento.h"

#include <unistd.h>
#endif

namespace {

// Only space and tab separate the words of a command line.
bool EhBranco(char c) {
    return c == ' ' || c == '\t';
}

#if defined(_WIN32)
constexpr char SeparadorDeCaminhos = ';';
// On Windows a backslash, a slash or a drive's colon marks a name that carries its folder.
bool TemPasta(const std::string& nome) {
    return nome.find_first_of("\\/:") != std::string::npos;
}
#else
constexpr char SeparadorDeCaminhos = ':';
bool TemPasta(const std::string& nome) {
    return nome.find('/') != std::string::npos;
}
#endif

// On Windows existing is enough. On POSIX the file must also be executable for this process.
bool EhExecutavel(const std::filesystem::path& caminho) {
    if (!ExisteArquivo(caminho.string()))
        return false;
#if defined(_WIN32)
    return true;
#else
    return ::access(caminho.c_str(), X_OK) == 0;
#endif
}

std::string Procura(const std::string& nome, const std::string& pastaDoPrograma,
                    const std::string& pastaAtual, const std::string& caminhos) {
    namespace fs = std::filesystem;
    // An empty name is never found.
    if (nome.empty())
        return std::string();
    // A name with a folder is not searched for. A relative one is taken from the current folder,
    // so bin/x with /home/u gives /home/u/bin/x.
    if (TemPasta(nome)) {
        fs::path caminho(nome);
        if (caminho.is_relative() && !pastaAtual.empty())
            caminho = fs::path(pastaAtual) / caminho;
        // lexically_normal removes . and .. as text, without touching the disk.
        return EhExecutavel(caminho) ? caminho.lexically_normal().string() : std::string();
    }
    auto tenta = [&](const std::string& pasta) -> std::string {
        fs::path caminho = fs::path(pasta) / nome;
        return EhExecutavel(caminho) ? caminho.lexically_normal().string() : std::string();
    };
    // The search order is the program's own folder, then the current folder, then each entry of
    // the path list in turn.
    std::string achado;
    if (!pastaDoPrograma.empty() && !(achado = tenta(pastaDoPrograma)).empty())
        return achado;
    if (!pastaAtual.empty() && !(achado = tenta(pastaAtual)).empty())
        return achado;
    size_t inicio = 0;
    // The <= lets a trailing separator, or an empty list, yield a final empty entry. An empty
    // entry means the current folder, so /bin::/usr/bin tries /bin, the current folder, then
    // /usr/bin.
    while (inicio <= caminhos.size()) {
        size_t fim = caminhos.find(SeparadorDeCaminhos, inicio);
        if (fim == std::string::npos)
            fim = caminhos.size();
        std::string pasta = caminhos.substr(inicio, fim - inicio);
        if (pasta.empty())
            pasta = pastaAtual;
        if (!pasta.empty() && !(achado = tenta(pasta)).empty())
            return achado;
        inicio = fim + 1;
    }
    return std::string();
}

#if !defined(_WIN32)
bool TerminaComExe(const std::string& nome) {
    // At least one character must come before .exe, so x.exe (5 characters) is the shortest name
    // that qualifies.
    if (nome.size() <= 4)
        return false;
    std::string_view fim = std::string_view(nome).substr(nome.size() - 4);
    // Folds ASCII letters only, whatever the locale.
    auto minuscula = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return fim[0] == '.' && minuscula(fim[1]) == 'e' && minuscula(fim[2]) == 'x' &&
           minuscula(fim[3]) == 'e';
}

// The program on its own, in a session of its own, adopted by the system: no zombie behind.
// A program that cannot be started is told by the launcher's EErro, answered here as false.
bool IniciaDesacoplado(const std::string& caminho, const TLinhaDeComando& comando) {
    // argv[0] is the name as it was typed, while caminho is the path that was found.
    TLancamento lancamento{caminho, {comando.Programa}};
    lancamento.Argumentos.insert(lancamento.Argumentos.end(), comando.Argumentos.begin(),
                                 comando.Argumentos.end());
    lancamento.Desacoplado = true;
    try {
        Lanca(lancamento);
        return true;
    } catch (const EErro&) {
        return false;
    }
}
#endif

} // namespace

TLinhaDeComando DivideLinhaDeComando(const std::string& linhaDeComando) {
    TLinhaDeComando resultado;
    const std::string& s = linhaDeComando;
    size_t i = 0;

    // The program name: quotes only group, there are no escapes in it.
    bool entreAspas = false;
    // In the program name quotes only toggle and are dropped: "C:\Program Files\x.exe" a gives
    // C:\Program Files\x.exe as the name.
    while (i < s.size() && (entreAspas || !EhBranco(s[i]))) {
        if (s[i] == '"')
            entreAspas = !entreAspas;
        else
            resultado.Programa += s[i];
        ++i;
    }

    for (;;) {
        while (i < s.size() && EhBranco(s[i]))
            ++i;
        if (i >= s.size())
            break;
        std::string argumento;
        entreAspas = false;
        while (i < s.size()) {
            // Backslashes count only before a quote. 2n of them give n and the quote toggles; 2n+1
            // give n and a literal quote, so three backslashes before a quote give one backslash
            // and a quote.
            size_t barras = 0;
            while (i < s.size() && s[i] == '\\') {
                ++barras;
                ++i;
            }
            if (i < s.size() && s[i] == '"') {
                argumento.append(barras / 2, '\\');
                if (barras % 2 == 1) {
                    argumento += '"';
                    ++i;
                } else if (entreAspas && i + 1 < s.size() && s[i + 1] == '"') {
                    argumento += '"';
                    i += 2;
                } else {
                    entreAspas = !entreAspas;
                    ++i;
                }
                continue;
            }
            // Backslashes that are not before a quote are kept as they are.
            argumento.append(barras, '\\');
            if (i >= s.size() || (!entreAspas && EhBranco(s[i])))
                break;
            argumento += s[i];
            ++i;
        }
        // A lone pair of quotes gives an empty argument, which is still kept.
        resultado.Argumentos.push_back(std::move(argumento));
    }
    return resultado;
}

std::string ProcuraPrograma(const std::string& programa, const std::string& pastaDoPrograma,
                            const std::string& pastaAtual, const std::string& caminhos) {
    std::string achado = Procura(programa, pastaDoPrograma, pastaAtual, caminhos);
#if !defined(_WIN32)
    // On POSIX, x.exe that is not found is looked for again as x.
    if (achado.empty() && TerminaComExe(programa))
        achado =
            Procura(programa.substr(0, programa.size() - 4), pastaDoPrograma, pastaAtual, caminhos);
#endif
    return achado;
}

bool WinExec(const std::string& linhaDeComando, int showState) {
#if defined(_WIN32)
    // Values above 31 mean the program was started.
    return ::WinExec(linhaDeComando.c_str(), static_cast<UINT>(showState)) > 31;
#else
    (void)showState; // no windows to maximise here
    TLinhaDeComando comando = DivideLinhaDeComando(linhaDeComando);
    std::string pastaDoPrograma;
    try {
        // PastaDoExecutavel raises EErro when the folder cannot be known.
        pastaDoPrograma = PastaDoExecutavel();
    } catch (const EErro&) {
        // an unknown folder is simply not searched
    }
    std::error_code erro;
    // The error_code form gives an empty path instead of throwing. An empty current folder is then
    // skipped by the search.
    std::string pastaAtual = std::filesystem::current_path(erro).string();
    const char* caminhos = std::getenv("PATH");
    std::string caminho =
        ProcuraPrograma(comando.Programa, pastaDoPrograma, pastaAtual,
                        caminhos ? std::string(caminhos) : std::string("/bin:/usr/bin"));
    // False both when the program is not found and when the launcher could not start it.
    return !caminho.empty() && IniciaDesacoplado(caminho, comando);
#endif
}

std::string ArgumentoNaLinhaDeComando(const std::string& argumento) {
    // Quoting is needed only for an empty argument or one with a space, tab or quote. The empty
    // argument comes out as a pair of quotes.
    if (!argumento.empty() && argumento.find_first_of(" \t\"") == std::string::npos)
        return argumento;
    std::string texto = "\"";
    size_t barras = 0;
    for (char c : argumento) {
        if (c == '\\') {
            ++barras;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote itself escaped.
        texto.append(c == '"' ? 2 * barras + 1 : barras, '\\');
        barras = 0;
        texto += c;
    }
    texto.append(2 * barras, '\\'); // before the closing quote
    return texto + "\"";
}
