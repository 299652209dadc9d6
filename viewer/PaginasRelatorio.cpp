/*
 * Reads a report file into memory and splits it into pages of lines ready for the screen.
 * LeArquivoRelatorio reads the whole file in 64 KiB blocks, refuses anything past
 * TamanhoMaximoRelatorio, and turns each failure (open, size, read) into an EFalhaVisualizador
 * built by FalhaLeitura. DividePaginas then cuts the bytes at line ends and form feeds, and
 * LinhaParaTela decodes each line and blanks tabs and control characters so that the report's
 * columns stay aligned.
 */
#include "viewer/PaginasRelatorio.h"

#include "platform/Texto.h"
#include "ui/Texto1252.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <memory>

EFalhaVisualizador::EFalhaVisualizador(QString mensagem, int codigoSaida)
    : mensagem_(std::move(mensagem)), utf8_(mensagem_.toStdString()), codigo_(codigoSaida) {}

namespace {

// One decoded line with its columns kept: tabs expanded, control characters blanked.
QString LinhaParaTela(std::string_view bytes) {
    QString texto = ParaQString(bytes);
    // Fast path: a line without any control character is returned as decoded, with no copy.
    if (std::none_of(texto.cbegin(), texto.cend(),
                     [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        return texto;
    QString saida;
    saida.reserve(texto.size() + ColunasPorTabulacao);
    for (QChar c : texto) {
        // A tab pads to the next multiple of ColunasPorTabulacao, and the do-while always adds at
        // least one space; with stops every 8 columns, "ab\t" becomes "ab" plus 6 spaces, and a
        // tab at column 8 adds 8.
        if (c == u'\t') {
            do
                saida += u' ';
            while (saida.size() % ColunasPorTabulacao != 0);
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            saida += u' ';
        } else {
            saida += c;
        }
    }
    return saida;
}

// The system's reason, or the viewer's own limit on a report's size.
QString MotivoDaFalha(int erro) {
    // EFBIG stands for the viewer's own size cap, stated in whole megabytes by integer division.
    if (erro == EFBIG)
        return QStringLiteral(u"o arquivo é grande demais para ser mostrado (mais de %1 MB)")
            .arg(TamanhoMaximoRelatorio / (1024 * 1024));
    return ParaQString(MotivoDoSistema(erro));
}

[[noreturn]] void FalhaLeitura(const std::string& arquivo, int erro) {
    throw EFalhaVisualizador(QStringLiteral(u"Não foi possível abrir o relatório \"%1\": %2")
                                 .arg(NomeParaUsuario(arquivo), MotivoDaFalha(erro)),
                             SaidaRelatorioIlegivel);
}

struct TFechaArquivo {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

QString NomeParaUsuario(const std::string& arquivo) {
    return QFile::decodeName(QByteArray::fromStdString(arquivo));
}

std::string LeArquivoRelatorio(const std::string& arquivo) {
    // Cleared first so that a stale errno is never reported; when fopen sets none, ENOENT is used.
    errno = 0;
    std::unique_ptr<std::FILE, TFechaArquivo> f(std::fopen(arquivo.c_str(), "rb"));
    if (!f)
        FalhaLeitura(arquivo, errno ? errno : ENOENT);
    std::string bytes;
    char bloco[64 * 1024];
    for (;;) {
        std::size_t lidos = std::fread(bloco, 1, sizeof bloco, f.get());
        if (lidos > 0) {
            // Checked before appending, so the buffer never grows past the cap.
            if (bytes.size() + lidos > TamanhoMaximoRelatorio)
                FalhaLeitura(arquivo, EFBIG);
            bytes.append(bloco, lidos);
        }
        // A short read means end of file or an error; ferror tells the two apart, and EIO stands
        // in when errno is unset.
        if (lidos < sizeof bloco) {
            if (std::ferror(f.get()))
                FalhaLeitura(arquivo, errno ? errno : EIO);
            break;
        }
    }
    return bytes;
}

QList<TPagina> DividePaginas(std::string_view bytes) {
    // Starts with one empty page, so a file without form feeds gives one page and an empty file
    // gives one empty page.
    QList<TPagina> paginas(1);
    auto acrescenta = [&](std::string_view parte) { paginas.back().append(LinhaParaTela(parte)); };
    while (!bytes.empty()) {
        auto fim = bytes.find('\n');
        std::string_view linha = bytes.substr(0, fim);
        // A last line with no newline is still taken.
        bytes = fim == std::string_view::npos ? std::string_view() : bytes.substr(fim + 1);
        // Drops the carriage return of CRLF line ends.
        if (!linha.empty() && linha.back() == '\r')
            linha.remove_suffix(1);
        auto ff = linha.find('\f');
        if (ff == std::string_view::npos) {
            acrescenta(linha);
            continue;
        }
        // Each form feed ends the current page: text before it goes to that page, text after it to
        // the new one; "abc\fdef" puts "abc" on one page and "def" on the next, and a bare "\f"
        // adds a page without a line.
        while (ff != std::string_view::npos) {
            if (ff > 0)
                acrescenta(linha.substr(0, ff));
            paginas.append(TPagina());
            linha.remove_prefix(ff + 1);
            ff = linha.find('\f');
        }
        if (!linha.empty())
            acrescenta(linha);
    }
    // A form feed at the end of the file leaves an empty page behind; "a\n\f\n" gives ["a"], []
    // and the empty one is dropped.
    if (paginas.size() > 1 && paginas.back().isEmpty())
        paginas.removeLast();
    return paginas;
}
