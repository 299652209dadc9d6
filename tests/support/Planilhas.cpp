/*
 * Builds and edits spreadsheet files for tests. TPlanilhaTeste writes an xlsx workbook through
 * xlsxwriter, one row of strings at a time, until Fecha or the destructor closes it.
 * SubstituiEntrada reads every entry of a zip into memory and writes them again, in their order,
 * into a ".novo" archive that then replaces the original. The replaced entry is built from a
 * start, a part repeated a count of times, and an end. LeEntrada reads one entry back, and
 * DocumentoOle lays out a compound document of three 512-byte sectors whose directory holds up to
 * three empty streams.
 */
#include "Planilhas.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

// Copies the bytes of a u8 literal into a std::string unchanged, since char8_t text does not
// convert to std::string on its own.
std::string Utf8(std::u8string_view texto) {
    return {reinterpret_cast<const char*>(texto.data()), texto.size()};
}

TPlanilhaTeste::TPlanilhaTeste(const std::string& caminho)
    : pasta_(workbook_new(caminho.c_str())), aba_(workbook_add_worksheet(pasta_, nullptr)) {
    if (!pasta_ || !aba_)
        throw std::runtime_error("xlsxwriter could not start " + caminho);
}

// Closes the workbook unless Fecha already did, so it is closed once either way.
TPlanilhaTeste::~TPlanilhaTeste() {
    if (!fechada_)
        workbook_close(pasta_);
}

lxw_format* TPlanilhaTeste::FormatoNumero(const std::string& formato) {
    // Each call adds a new format to the workbook; the pointer stays the workbook's and is valid
    // until it is closed.
    lxw_format* f = workbook_add_format(pasta_);
    format_set_num_format(f, formato.c_str());
    return f;
}

void TPlanilhaTeste::Linha(lxw_row_t linha, const std::vector<std::string>& textos) {
    // String i goes to column i of the row, with no format.
    for (std::size_t i = 0; i < textos.size(); ++i)
        worksheet_write_string(aba_, linha, static_cast<lxw_col_t>(i), textos[i].c_str(), nullptr);
}

void TPlanilhaTeste::Fecha() {
    // Set before the assertion: a failed ASSERT returns from Fecha, and the destructor must not
    // close the workbook a second time.
    fechada_ = true;
    ASSERT_EQ(workbook_close(pasta_), LXW_NO_ERROR);
}

namespace {

std::vector<std::pair<std::string, std::string>> Entradas(const std::string& caminho) {
    std::vector<std::pair<std::string, std::string>> entradas;
    // A missing file yields no entries, so SubstituiEntrada then creates a new archive holding
    // just the one entry.
    if (!std::filesystem::exists(caminho))
        return entradas; // a new archive
    unzFile zip = unzOpen64(caminho.c_str());
    if (!zip)
        throw std::runtime_error("not a zip: " + caminho);
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
        char nome[512];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, nome, sizeof nome, nullptr, 0, nullptr, 0);
        // Sized from the entry's header and read in a single call; an empty entry skips the read.
        std::string conteudo(info.uncompressed_size, '\0');
        unzOpenCurrentFile(zip);
        if (!conteudo.empty() &&
            unzReadCurrentFile(zip, conteudo.data(), static_cast<unsigned>(conteudo.size())) !=
                static_cast<int>(conteudo.size()))
            throw std::runtime_error("could not read " + std::string(nome));
        unzCloseCurrentFile(zip);
        entradas.emplace_back(nome, std::move(conteudo));
    }
    unzClose(zip);
    return entradas;
}

void Escreve(zipFile zip, std::string_view bytes) {
    if (!bytes.empty() &&
        zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK)
        throw std::runtime_error("zipWriteInFileInZip failed");
}

void AcrescentaEntrada(zipFile zip, const std::string& nome, const TConteudoEntrada& c) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip, nome.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_SPEED, 1) != ZIP_OK)
        throw std::runtime_error("zipOpenNewFileInZip64 failed");
    Escreve(zip, c.Inicio);
    // The repeated part is written in blocks of about a megabyte.
    std::string bloco;
    // The number of copies of Repetido per block: a 10-byte Repetido gives 1048576 / 10 = 104857,
    // and one over a megabyte gives 1.
    const std::uint64_t porBloco =
        c.Repetido.empty() ? 0 : std::max<std::uint64_t>(1, (1u << 20) / c.Repetido.size());
    for (std::uint64_t i = 0; i < porBloco && i < c.Vezes; ++i)
        bloco += c.Repetido;
    // With Vezes 250000 and 104857 copies per block, writes 104857, 104857, then 40286 copies, the
    // last one cut from the front of the same block.
    for (std::uint64_t feitos = 0; feitos < c.Vezes; feitos += porBloco)
        Escreve(zip, std::string_view(bloco).substr(0, std::min(porBloco, c.Vezes - feitos) *
                                                           c.Repetido.size()));
    Escreve(zip, c.Fim);
    zipCloseFileInZip(zip);
}

} // namespace

void SubstituiEntrada(const std::string& caminho, const std::string& entrada,
                      const TConteudoEntrada& conteudo) {
    const auto entradas = Entradas(caminho);
    const std::string novo = caminho + ".novo";
    zipFile zip = zipOpen64(novo.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("zipOpen64 failed: " + novo);
    bool substituida = false;
    for (const auto& [nome, bytes] : entradas) {
        if (nome == entrada) {
            AcrescentaEntrada(zip, nome, conteudo);
            substituida = true;
        } else {
            // Every other entry keeps its bytes, passed as the start with nothing repeated and no
            // end.
            AcrescentaEntrada(zip, nome, {bytes, {}, 0, {}});
        }
    }
    // An entry the archive lacked is appended after all the others.
    if (!substituida)
        AcrescentaEntrada(zip, entrada, conteudo);
    zipClose(zip, nullptr);
    // The original is replaced only after the new archive is complete and closed.
    std::filesystem::rename(novo, caminho);
}

std::string LeEntrada(const std::string& caminho, const std::string& entrada) {
    // Returns the first entry of that name; throws when none matches.
    for (auto& [nome, bytes] : Entradas(caminho))
        if (nome == entrada)
            return bytes;
    throw std::runtime_error("no entry " + entrada + " in " + caminho);
}

namespace {

void Poe32(std::string& s, std::size_t pos, std::uint32_t v) {
    // Little-endian: v = 3 at pos writes the bytes 03 00 00 00.
    for (int i = 0; i < 4; ++i)
        s[pos + i] = static_cast<char>(v >> (8 * i));
}

void Poe16(std::string& s, std::size_t pos, std::uint16_t v) {
    s[pos] = static_cast<char>(v);
    s[pos + 1] = static_cast<char>(v >> 8);
}

// One 128-byte directory entry.
void EntradaDiretorio(std::string& s, std::size_t pos, std::u16string_view nome, char tipo,
                      std::uint32_t irmaoDireito, std::uint32_t filho) {
    constexpr std::uint32_t Nenhum = 0xFFFFFFFF;
    for (std::size_t i = 0; i < nome.size(); ++i)
        Poe16(s, pos + 2 * i, static_cast<std::uint16_t>(nome[i]));
    // The name's length in bytes, its terminator included: "Root Entry" has 10 units, so 22.
    Poe16(s, pos + 64, static_cast<std::uint16_t>(2 * (nome.size() + 1))); // with its NUL
    s[pos + 66] = tipo;
    s[pos + 67] = 1;            // black in the red-black tree
    Poe32(s, pos + 68, Nenhum); // left sibling
    Poe32(s, pos + 72, irmaoDireito);
    Poe32(s, pos + 76, filho);
    Poe32(s, pos + 116, 0xFFFFFFFE); // first sector: none (an empty stream)
}

} // namespace

// Layout (version 3, 512-byte sectors): the 512-byte header, then sector 0 holding the
// allocation table (itself, then the directory's one sector), then sector 1 the directory: the
// root entry, whose child is the first stream, each stream the right sibling of the one before.
std::string DocumentoOle(const std::vector<std::u16string>& fluxos) {
    constexpr std::uint32_t Fim = 0xFFFFFFFE, Livre = 0xFFFFFFFF, SetorDaTabela = 0xFFFFFFFD;
    // Three sectors: the header, then sector 0 for the allocation table, then sector 1 for the
    // directory.
    std::string s(512 * 3, '\0');
    s.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    Poe16(s, 24, 0x003E); // minor version
    Poe16(s, 26, 0x0003); // major version
    Poe16(s, 28, 0xFFFE); // byte order
    Poe16(s, 30, 9);      // sector size 2^9
    Poe16(s, 32, 6);      // mini sector size 2^6
    Poe32(s, 44, 1);      // sectors of the allocation table
    Poe32(s, 48, 1);      // the directory's first sector
    Poe32(s, 56, 4096);   // mini stream cutoff
    Poe32(s, 60, Fim);    // no mini allocation table
    Poe32(s, 68, Fim);    // no further table of the allocation table's sectors
    // The header's list of table sectors: the first names sector 0, the other 108 are free.
    for (std::size_t i = 0; i < 109; ++i)
        Poe32(s, 76 + 4 * i, i == 0 ? 0 : Livre);
    const std::size_t tabela = 512, diretorio = 1024;
    for (std::size_t i = 0; i < 128; ++i)
        Poe32(s, tabela + 4 * i, i == 0 ? SetorDaTabela : i == 1 ? Fim : Livre);
    // One 512-byte sector holds 512 / 128 = 4 entries: the root and three streams.
    if (fluxos.size() > 3)
        throw std::runtime_error("one directory sector holds the root and three streams");
    EntradaDiretorio(s, diretorio, u"Root Entry", 5, 0xFFFFFFFF, fluxos.empty() ? Livre : 1);
    // Stream i is entry i + 1 and points right to entry i + 2; with two streams, entry 1 points to
    // 2 and entry 2 to none.
    for (std::size_t i = 0; i < fluxos.size(); ++i)
        EntradaDiretorio(s, diretorio + 128 * (i + 1), fluxos[i], 2,
                         i + 1 < fluxos.size() ? static_cast<std::uint32_t>(i + 2) : Livre, Livre);
    return s;
}
