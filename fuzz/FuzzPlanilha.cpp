// A workbook from outside, any bytes: either taken as the whole file, or (first byte odd) as the
// first worksheet's XML and shared strings packed into a workbook with minizip, so that the
// fuzzer reaches the XML readers without first having to find valid deflate streams. Either way
// the workbook loads or is refused with one of the clerk's messages and no lines; a loaded one
// gives at least one line, a last line that is not empty, and lines that are empty or three
// fields each closed by ";", a line break in none but the price.
#include "FuzzSupport.h"
#include "import/MensagensPlanilha.h"
#include "import/Planilha.h"
#include "platform/Erro.h"

#include <minizip/zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

void Entrada(zipFile zip, const char* nome, std::string_view conteudo) {
    zip_fileinfo info{};
    CONFERE(zipOpenNewFileInZip(zip, nome, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_BEST_SPEED) == ZIP_OK);
    CONFERE(zipWriteInFileInZip(zip, conteudo.data(), static_cast<unsigned>(conteudo.size())) ==
            ZIP_OK);
    zipCloseFileInZip(zip);
}

// The worksheet and shared strings packed with the fixed parts of a workbook.
std::string Empacota(std::string_view folha, std::string_view textos) {
    const std::string& arquivo = ArquivoDeTrabalho("planilha.xlsx");
    zipFile zip = zipOpen(arquivo.c_str(), APPEND_STATUS_CREATE);
    CONFERE(zip != nullptr);
    Entrada(
        zip, "xl/workbook.xml",
        R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="a" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    Entrada(
        zip, "xl/_rels/workbook.xml.rels",
        R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
    Entrada(zip, "xl/worksheets/sheet1.xml", folha);
    Entrada(zip, "xl/sharedStrings.xml", textos);
    zipClose(zip, nullptr);
    std::ifstream f(arquivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

bool MensagemConhecida(const std::string& m) {
    using namespace MensagensPlanilha;
    return m == Danificada || m == GrandeDemais || m == PrimeiraAbaVazia ||
           m.starts_with("A c\xE9lula ");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    TLeitorFuzz leitor(dados, tamanho);
    std::string conteudo;
    if (leitor.Byte() & 1) {
        const std::size_t n = static_cast<std::size_t>(leitor.Int(0, 4096));
        const std::string_view resto = leitor.Resto();
        conteudo = Empacota(resto.substr(std::min(n, resto.size())), resto.substr(0, n));
    } else {
        conteudo = std::string(leitor.Resto());
    }
    TLinhasArquivo linhas{"de antes"};
    try {
        CarregaPlanilha(conteudo, linhas);
    } catch (const EErro& e) {
        CONFERE(MensagemConhecida(e.Message()));
        CONFERE(linhas.empty());
        return 0;
    }
    CONFERE(!linhas.empty());
    CONFERE(!linhas.back().empty());
    for (std::string_view l : linhas) {
        if (l.empty())
            continue;
        CONFERE(std::count(l.begin(), l.end(), ';') == 3);
        CONFERE(l.back() == ';');
        // A line break may stand only in a price, which the price rules then refuse.
        const auto preco = l.find(';', l.find(';') + 1);
        CONFERE(l.substr(0, preco).find_first_of("\r\n") == std::string_view::npos);
    }
    return 0;
}
