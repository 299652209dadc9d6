// File paths as the system takes them.
#include "platform/Caminho.h"

#include "platform/Erro.h"
#include "platform/Texto.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <random>
#include <windows.h>
#else
#include "platform/Windows1252.h"

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(_WIN32)

namespace {

// The attributes of what stands at the path; INVALID_FILE_ATTRIBUTES when nothing does.
DWORD Atributos(const std::string& caminho) {
    return caminho.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(caminho.c_str());
}

} // namespace

bool ExisteArquivo(const std::string& caminho) {
    const DWORD a = Atributos(caminho);
    return a != INVALID_FILE_ATTRIBUTES &&
           !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool ExistePasta(const std::string& caminho) {
    const DWORD a = Atributos(caminho);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool ExisteAlgo(const std::string& caminho) {
    return Atributos(caminho) != INVALID_FILE_ATTRIBUTES;
}

int ConfereAPasta(const std::string& caminho) {
    const DWORD a = Atributos(caminho);
    if (a != INVALID_FILE_ATTRIBUTES)
        return (a & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ENOTDIR;
    switch (caminho.empty() ? ERROR_FILE_NOT_FOUND : GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    default:
        return EIO;
    }
}

std::string SegueLinks(const std::string& caminho) {
    return caminho;
}

// An empty name is returned as it is, with no call made.
std::string CaminhoCompleto(const std::string& nome) {
    if (nome.empty())
        return nome;
    // The first call, with no buffer, answers the size needed, terminator included; the second
    // answers the length written, without it. For "a.txt" in C:\x the first gives 11 and the
    // second 10, so the string is cut to "C:\x\a.txt".
    DWORD n = GetFullPathNameA(nome.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return nome;
    std::string caminho(n, '\0');
    n = GetFullPathNameA(nome.c_str(), n, caminho.data(), nullptr);
    // A second answer as large as the buffer means it was too small for the path, so the name is
    // kept.
    if (n == 0 || n >= caminho.size())
        return nome;
    caminho.resize(n);
    return caminho;
}

std::string JuntaCaminho(const std::string& pasta, const std::string& nome) {
    // A drive letter's colon takes no separator, so "C:" and "x" make "C:x".
    if (pasta.empty() || pasta.back() == '\\' || pasta.back() == '/' || pasta.back() == ':')
        return pasta + nome;
    return pasta + '\\' + nome;
}

std::optional<std::vector<std::string>> ArquivosDaPasta(const std::string& pasta) {
    WIN32_FIND_DATAA dados;
    // An empty folder still answers "." and "..", so a failed search means the folder could not be
    // read.
    HANDLE busca = FindFirstFileA(JuntaCaminho(pasta, "*").c_str(), &dados);
    if (busca == INVALID_HANDLE_VALUE)
        return std::nullopt; // even an empty folder holds "." and ".."
    std::vector<std::string> nomes;
    do {
        // "." and ".." are folders and drop out here, as do devices.
        if (!(dados.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
            nomes.push_back(dados.cFileName);
    } while (FindNextFileA(busca, &dados));
    // The loop ends on any failure of FindNextFileA; only ERROR_NO_MORE_FILES means the listing is
    // whole, and any other error gives nullopt rather than part of a list.
    const bool inteira = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(busca);
    if (!inteira)
        return std::nullopt;
    return nomes;
}

std::string PastaTemporaria() {
    char pasta[MAX_PATH + 1] = {};
    // GetTempPathA answers the length without the terminator, or the size needed when the buffer
    // is too small, so an answer as large as the buffer falls back to ".\\".
    const DWORD n = GetTempPathA(sizeof pasta, pasta);
    return n > 0 && n < sizeof pasta ? std::string(pasta, n) : std::string(".\\");
}

TPastaTemporaria::TPastaTemporaria(const std::string& prefixo) {
    std::random_device aleatorio;
    DWORD erro = ERROR_ALREADY_EXISTS;
    const std::string base = JuntaCaminho(PastaTemporaria(), prefixo);
    // Only a name already taken is tried again, at most 100 times; any other error ends the loop
    // at once and is reported.
    for (int tentativa = 0; tentativa < 100 && erro == ERROR_ALREADY_EXISTS; ++tentativa) {
        char nome[17];
        // Two 32-bit random numbers as 16 hex digits; the 17th byte holds the terminator.
        std::snprintf(nome, sizeof nome, "%08x%08x", aleatorio(), aleatorio());
        const std::string caminho = base + nome;
        // Refused when anything, a folder or a link, stands at the name already.
        if (CreateDirectoryA(caminho.c_str(), nullptr)) {
            caminho_ = caminho;
            return;
        }
        erro = GetLastError();
    }
    throw EErro("N\xE3o foi poss\xEDvel criar a pasta tempor\xE1ria \"" + base +
                "\": " + TextoDoErroWindows(erro) + ".");
}

namespace {

void CriaUmaPasta(const std::string& caminho) {
    CreateDirectoryA(caminho.c_str(), nullptr);
}

void ApagaUmaPasta(const std::string& caminho) {
    RemoveDirectoryA(caminho.c_str());
}

bool Separador(char c) {
    return c == '\\' || c == '/';
}

} // namespace

std::string CaminhoParaTexto(const std::string& caminho) {
    return caminho;
}

std::string PastaDoArquivo(const std::string& caminho) {
    // A backslash, a slash or a drive's colon all end the folder; "C:\dados\a.xlsx" gives
    // "C:\dados" and "C:\a.xlsx" gives "C:\".
    const size_t fim = caminho.find_last_of("\\/:");
    if (fim == std::string::npos)
        return ".";
    // "C:\\x" and "\\x" keep their root; "C:x" is the drive's current folder.
    if (fim == 0 || caminho[fim] == ':' || (fim == 2 && caminho[1] == ':'))
        return caminho.substr(0, fim + 1);
    return caminho.substr(0, fim);
}

// The flag is not read here: every name is upper-cased.
std::string ChaveDeNome(const std::string& nome, bool) {
    std::string chave = nome;
    if (!chave.empty())
        CharUpperBuffA(chave.data(), static_cast<DWORD>(chave.size()));
    return chave;
}

bool AceitaArquivoNovo(const std::string& pasta) {
    const std::string nome =
        JuntaCaminho(pasta, "~cadofertas-" + std::to_string(GetCurrentProcessId()) + ".tmp");
    HANDLE h = CreateFileA(nome.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

#else

namespace {

bool Estado(const std::string& caminho, struct stat& info) {
    // stat follows links, so a link counts as what it points to.
    return !caminho.empty() && ::stat(caminho.c_str(), &info) == 0;
}

} // namespace

bool ExisteArquivo(const std::string& caminho) {
    struct stat info;
    return Estado(caminho, info) && S_ISREG(info.st_mode);
}

bool ExistePasta(const std::string& caminho) {
    struct stat info;
    return Estado(caminho, info) && S_ISDIR(info.st_mode);
}

bool ExisteAlgo(const std::string& caminho) {
    struct stat info;
    // lstat does not follow the link, so a dangling link still counts.
    return !caminho.empty() && ::lstat(caminho.c_str(), &info) == 0;
}

int ConfereAPasta(const std::string& caminho) {
    if (caminho.empty())
        return ENOENT;
    struct stat info;
    if (::stat(caminho.c_str(), &info) != 0)
        return errno == ENOTDIR ? ENOENT : errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

std::string SegueLinks(const std::string& caminho) {
    namespace fs = std::filesystem;
    fs::path destino = caminho;
    std::error_code erro;
    // symlink_status does not follow the link; eight steps at most, so a loop of links ends.
    for (int passo = 0; passo < 8 && fs::is_symlink(fs::symlink_status(destino, erro)); ++passo) {
        fs::path alvo = fs::read_symlink(destino, erro);
        if (erro)
            break;
        // A relative target is taken from the link's own folder: /a/b pointing to ../c gives
        // /a/../c, which is not normalized.
        destino = alvo.is_absolute() ? alvo : destino.parent_path() / alvo;
    }
    return destino.string();
}

std::string CaminhoCompleto(const std::string& nome) {
    if (nome.empty())
        return nome;
    // POSIX's narrow names are the file system's bytes: nothing is converted here.
    std::error_code erro;
    std::filesystem::path caminho = std::filesystem::absolute(nome, erro);
    if (erro)
        return nome;
    // lexically_normal drops "." and ".." without touching the disk, so links are not resolved:
    // "dados/../a.xlsx" from /home/x gives /home/x/a.xlsx.
    return caminho.lexically_normal().string();
}

std::string JuntaCaminho(const std::string& pasta, const std::string& nome) {
    if (pasta.empty() || pasta.back() == '/')
        return pasta + nome;
    return pasta + '/' + nome;
}

std::optional<std::vector<std::string>> ArquivosDaPasta(const std::string& pasta) {
    DIR* d = ::opendir(pasta.c_str());
    if (!d)
        return std::nullopt;
    std::vector<std::string> nomes;
    // readdir returns null both at the end and on an error, so errno is cleared beforehand and
    // only a changed value tells them apart.
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        // Each entry is checked with stat, so links to files count and folders, "." and ".." drop
        // out.
        if (ExisteArquivo(JuntaCaminho(pasta, e->d_name)))
            nomes.push_back(e->d_name);
        // Cleared again after ExisteArquivo, whose stat may have set errno for that entry alone.
        errno = 0;
    }
    const bool inteira = errno == 0;
    ::closedir(d);
    if (!inteira)
        return std::nullopt;
    return nomes;
}

std::string PastaDoArquivo(const std::string& caminho) {
    const size_t fim = caminho.rfind('/');
    if (fim == std::string::npos)
        return ".";
    // "/x" gives "/", "a/b" gives "a".
    return fim == 0 ? std::string("/") : caminho.substr(0, fim);
}

std::string ChaveDeNome(const std::string& nome, bool comCaixa) {
    // Folding only ASCII letters leaves the bytes of any other character as they are.
    std::string chave = nome;
    if (!comCaixa)
        for (char& c : chave)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    return chave;
}

bool AceitaArquivoNovo(const std::string& pasta) {
    const std::string nome =
        JuntaCaminho(pasta, ".~cadofertas-" + std::to_string(::getpid()) + ".tmp");
    // O_EXCL never opens a file or link already at the name.
    const int d = ::open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (d < 0)
        return false;
    ::close(d);
    // The answer also needs the test file to go away again.
    return ::unlink(nome.c_str()) == 0;
}

std::string PastaTemporaria() {
    std::error_code erro;
    const auto pasta = std::filesystem::temp_directory_path(erro);
    // "/tmp" stands in when the system names no temporary folder.
    return erro ? std::string("/tmp") : pasta.string();
}

TPastaTemporaria::TPastaTemporaria(const std::string& prefixo) {
    std::string modelo = JuntaCaminho(PastaTemporaria(), prefixo + "XXXXXX");
    // mkdtemp rewrites the six X's of modelo in place, so the string's own buffer is passed, and
    // the folder is made readable by its owner only.
    if (!::mkdtemp(modelo.data()))
        throw EErro("N\xE3o foi poss\xEDvel criar a pasta tempor\xE1ria \"" +
                    CaminhoParaTexto(modelo) + "\": " + MensagemDoSistema(errno) + ".");
    caminho_ = modelo;
}

namespace {

void CriaUmaPasta(const std::string& caminho) {
    ::mkdir(caminho.c_str(), 0777);
}

void ApagaUmaPasta(const std::string& caminho) {
    ::rmdir(caminho.c_str());
}

bool Separador(char c) {
    return c == '/';
}

} // namespace

std::string CaminhoParaTexto(const std::string& caminho) {
    // Only text that checks as UTF-8 is converted; other bytes are shown as they stand.
    return EhUtf8(caminho) ? DeUtf8(caminho) : caminho;
}

#endif

bool CriaPastas(const std::string& caminho) {
    // Each folder on the way, from the first; those that stand already refuse, harmlessly.
    for (size_t i = 1; i < caminho.size(); ++i)
        if (Separador(caminho[i]) && !Separador(caminho[i - 1]))
            CriaUmaPasta(caminho.substr(0, i));
    CriaUmaPasta(caminho);
    // Failures on the way are not checked: the answer is whether the folder stands in the end.
    return ExistePasta(caminho);
}

void ApagaPastaDeArquivos(const std::string& pasta) {
    // Only regular files are removed; a folder that still holds anything is refused by the removal
    // that follows, and nothing is reported.
    if (const auto nomes = ArquivosDaPasta(pasta))
        for (const std::string& n : *nomes)
            std::remove(JuntaCaminho(pasta, n).c_str());
    ApagaUmaPasta(pasta);
}

TPastaTemporaria::~TPastaTemporaria() {
    // Failures are not reported here, so the destructor throws nothing.
    ApagaPastaDeArquivos(caminho_);
}

std::string CaminhoMostrado(const std::string& nome) {
    // The full path is made from the system's bytes first and only then turned into text for a
    // message.
    return CaminhoParaTexto(CaminhoCompleto(nome));
}
