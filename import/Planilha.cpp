#include "import/Planilha.h"

#include "import/LeitorXml.h"
#include "import/MensagensPlanilha.h"
#include "import/NumeroCelula.h"
#include "import/ZipMemoria.h"
#include "platform/Erro.h"
#include "platform/Windows1252.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Danificada() {
    throw EErro(std::string(MensagensPlanilha::Danificada));
}

// Reads a part of the workbook into its reader, bounded by LimitePlanilha.
void LeParte(TZipMemoria& zip, const std::string& nome, TLeitorXml& leitor) {
    zip.Le(
        nome, [&](std::string_view bloco) { leitor.Acrescenta(bloco); }, LimitePlanilha);
    leitor.Termina();
}

// The workbook's relationships: where each of its parts lies.
class TLeitorLigacoes : public TLeitorXml {
public:
    struct TLigacao {
        std::string Alvo;
        std::string Tipo;
    };
    std::map<std::string, TLigacao, std::less<>> Ligacoes;

private:
    void Abre(std::string_view nome, const char** atributos) override {
        if (nome != "Relationship")
            return;
        const char* id = Atributo(atributos, "Id");
        const char* alvo = Atributo(atributos, "Target");
        const char* tipo = Atributo(atributos, "Type");
        const char* modo = Atributo(atributos, "TargetMode");
        if (id && alvo && !(modo && std::string_view(modo) == "External"))
            Ligacoes.emplace(id, TLigacao{alvo, tipo ? tipo : ""});
    }
    void Fecha(std::string_view) override {}
};

// The relationship id of the workbook's first sheet.
class TLeitorPastaDeTrabalho : public TLeitorXml {
public:
    std::string PrimeiraAba;
    bool Achou = false;

private:
    void Abre(std::string_view nome, const char** atributos) override {
        if (nome != "sheet" || Achou)
            return;
        const char* id = Atributo(atributos, "id");
        if (!id)
            Danificada();
        PrimeiraAba = id;
        Achou = true;
    }
    void Fecha(std::string_view) override {}
};

// Excel holds at most 32,767 characters in a cell, each at most 4 bytes of UTF-8: a longer text
// is no workbook's, and is not gathered.
constexpr std::size_t MaiorTexto = 32767 * 4;

void AcrescentaTexto(std::string& texto, std::string_view parte) {
    if (texto.size() + parte.size() > MaiorTexto)
        Danificada();
    texto.append(parte);
}

// The text of a string item (<si> of the shared strings, <is> of a cell): its <t>, directly or
// in rich-text runs, leaving out the phonetic guides (<rPh>) of East Asian text.
class TTextoDeItem {
public:
    void Abre(std::string_view nome) {
        if (nome == "t")
            ++emT_;
        else if (nome == "rPh")
            ++emGuia_;
    }
    void Fecha(std::string_view nome) {
        if (nome == "t" && emT_ > 0)
            --emT_;
        else if (nome == "rPh" && emGuia_ > 0)
            --emGuia_;
    }
    void Texto(std::string_view t) {
        if (emT_ > 0 && emGuia_ == 0)
            AcrescentaTexto(texto_, t);
    }
    std::string& Utf8() { return texto_; }
    void Limpa() {
        texto_.clear();
        emT_ = emGuia_ = 0;
    }

private:
    std::string texto_;
    int emT_ = 0;
    int emGuia_ = 0;
};

// Shared strings past this many are refused as too big: three times the rows a sheet can have,
// more than any booklet's workbook holds, and their list then stays within some 25 MB.
constexpr std::size_t MaisTextos = std::size_t{3} << 20;

class TLeitorTextos : public TLeitorXml {
public:
    TLinhasArquivo Textos; // Windows-1252, kept in one block as lines are

private:
    void Abre(std::string_view nome, const char**) override {
        if (nome == "si") {
            emItem_ = true;
            item_.Limpa();
        } else if (emItem_) {
            item_.Abre(nome);
        }
    }
    void Fecha(std::string_view nome) override {
        if (nome == "si" && emItem_) {
            if (Textos.size() == MaisTextos)
                throw EErro(std::string(MensagensPlanilha::GrandeDemais));
            Textos.push_back(DeUtf8(item_.Utf8()));
            emItem_ = false;
        } else if (emItem_) {
            item_.Fecha(nome);
        }
    }
    void Texto(std::string_view t) override {
        if (emItem_)
            item_.Texto(t);
    }
    bool emItem_ = false;
    TTextoDeItem item_;
};

// Excel's last row; a row number past it is no workbook's.
constexpr long UltimaLinha = 1048576;

// The first worksheet, row by row, into lines.
class TLeitorAba : public TLeitorXml {
public:
    TLeitorAba(const TLinhasArquivo& textos, TLinhasArquivo& linhas)
        : textos_(textos), linhas_(linhas) {}

private:
    enum Coluna { Barras, Descricao, Preco, Colunas };

    void Abre(std::string_view nome, const char** atributos) override {
        if (nome == "sheetData") {
            emDados_ = true;
        } else if (!emDados_) {
        } else if (nome == "row") {
            AbreLinha(Atributo(atributos, "r"));
        } else if (nome == "c") {
            AbreCelula(Atributo(atributos, "r"), Atributo(atributos, "t"));
        } else if (coluna_ < Colunas) {
            if (nome == "v")
                emValor_ = true;
            else if (nome == "is")
                emTextoNaCelula_ = true;
            else if (emTextoNaCelula_)
                textoNaCelula_.Abre(nome);
        }
    }

    void Fecha(std::string_view nome) override {
        if (nome == "sheetData") {
            emDados_ = false;
        } else if (!emDados_) {
        } else if (nome == "row") {
            FechaLinha();
        } else if (nome == "c") {
            FechaCelula();
        } else if (nome == "v") {
            emValor_ = false;
        } else if (nome == "is") {
            emTextoNaCelula_ = false;
        } else if (emTextoNaCelula_) {
            textoNaCelula_.Fecha(nome);
        }
    }

    void Texto(std::string_view t) override {
        if (coluna_ >= Colunas)
            return;
        if (emValor_)
            AcrescentaTexto(valor_, t);
        else if (emTextoNaCelula_)
            textoNaCelula_.Texto(t);
    }

    void AbreLinha(const char* r) {
        long numero = ultimaLinha_ + 1;
        if (r) {
            std::string_view t(r);
            auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), numero);
            if (erro != std::errc() || fim != t.data() + t.size())
                Danificada();
        }
        if (numero <= ultimaLinha_ || numero > UltimaLinha)
            Danificada();
        vaziasPendentes_ += static_cast<std::size_t>(numero - ultimaLinha_ - 1);
        cabecalho_ = linhas_.empty() && vaziasPendentes_ == 0;
        ultimaLinha_ = numero;
        ultimaColuna_ = -1;
        for (auto& c : celulas_)
            c.clear();
    }

    // The column of a reference such as "C5" (0 for A), or the one after the last cell's.
    long ColunaDe(const char* r) const {
        if (!r)
            return ultimaColuna_ + 1;
        long coluna = 0;
        int letras = 0;
        for (; *r >= 'A' && *r <= 'Z'; ++r) {
            if (++letras > 3) // past XFD, Excel's last column
                Danificada();
            coluna = coluna * 26 + (*r - 'A' + 1);
        }
        if (letras == 0)
            Danificada();
        return coluna - 1;
    }

    void AbreCelula(const char* r, const char* tipo) {
        coluna_ = ColunaDe(r);
        ultimaColuna_ = coluna_;
        tipo_ = tipo ? tipo : "n";
        valor_.clear();
        textoNaCelula_.Limpa();
        emValor_ = emTextoNaCelula_ = false;
    }

    std::string NomeCelula() const {
        return std::string(1, static_cast<char>('A' + coluna_)) + std::to_string(ultimaLinha_);
    }

    void FechaCelula() {
        if (coluna_ >= Colunas) {
            coluna_ = Colunas;
            return;
        }
        std::string& celula = celulas_[coluna_];
        if (tipo_ == "s") {
            std::size_t indice = 0;
            auto [fim, erro] =
                std::from_chars(valor_.data(), valor_.data() + valor_.size(), indice);
            if (erro != std::errc() || fim != valor_.data() + valor_.size() ||
                indice >= textos_.size())
                Danificada();
            celula.assign(textos_[indice]);
        } else if (tipo_ == "inlineStr") {
            celula = DeUtf8(textoNaCelula_.Utf8());
        } else if (tipo_ == "str" || tipo_ == "e" || tipo_ == "b" || tipo_ == "d") {
            celula = DeUtf8(valor_);
        } else if (!valor_.empty()) {
            celula = coluna_ == Preco ? NumeroComoPreco(valor_) : NumeroComoTexto(valor_, ',');
        } else {
            celula.clear();
        }
        if (coluna_ == Preco && !cabecalho_) {
            if (celula.find(';') != std::string::npos)
                throw EErro(MensagensPlanilha::PontoEVirgula(NomeCelula()));
        } else {
            std::replace(celula.begin(), celula.end(), ';', ',');
            std::replace(celula.begin(), celula.end(), '\r', ' ');
            std::replace(celula.begin(), celula.end(), '\n', ' ');
        }
        coluna_ = Colunas;
    }

    void FechaLinha() {
        if (std::all_of(celulas_.begin(), celulas_.end(), [](auto& c) { return c.empty(); })) {
            ++vaziasPendentes_;
            return;
        }
        for (; vaziasPendentes_ > 0; --vaziasPendentes_)
            linhas_.push_back({});
        for (const auto& c : celulas_) {
            linhas_.AcrescentaALinhaAberta(c);
            linhas_.AcrescentaALinhaAberta(";");
        }
        linhas_.FechaLinha();
    }

    const TLinhasArquivo& textos_;
    TLinhasArquivo& linhas_;
    bool emDados_ = false;
    long ultimaLinha_ = 0;
    bool cabecalho_ = false; // the open row is the heading, whose content is never looked at
    std::size_t vaziasPendentes_ = 0; // empty rows not yet known to come before a product
    std::array<std::string, Colunas> celulas_;
    long ultimaColuna_ = -1;
    long coluna_ = Colunas; // the open cell's column; Colunas outside A-C
    std::string tipo_;
    std::string valor_;
    bool emValor_ = false;
    bool emTextoNaCelula_ = false;
    TTextoDeItem textoNaCelula_;
};

// A part's path inside the archive from a target of the workbook's relationships, which is
// relative to the folder xl/ or, opening with "/", to the archive's root. A target that climbs
// out of the archive is no workbook's.
std::string CaminhoDaParte(std::string_view alvo) {
    std::vector<std::string_view> partes;
    if (alvo.starts_with('/'))
        alvo.remove_prefix(1);
    else
        partes.push_back("xl");
    while (!alvo.empty()) {
        const auto barra = alvo.find('/');
        const std::string_view parte = alvo.substr(0, barra);
        alvo = barra == std::string_view::npos ? std::string_view{} : alvo.substr(barra + 1);
        if (parte == "..") {
            if (partes.empty())
                Danificada();
            partes.pop_back();
        } else if (!parte.empty() && parte != ".") {
            partes.push_back(parte);
        }
    }
    std::string caminho;
    for (auto p : partes) {
        if (!caminho.empty())
            caminho += '/';
        caminho += p;
    }
    return caminho;
}

} // namespace

TTipoConteudo TipoDoConteudo(std::string_view inicio) {
    if (inicio.starts_with("PK\x03\x04") || inicio.starts_with("PK\x05\x06"))
        return TTipoConteudo::Zip;
    if (inicio.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return TTipoConteudo::Ole;
    return TTipoConteudo::Texto;
}

void CarregaPlanilha(std::string_view conteudo, TLinhasArquivo& linhas) {
    linhas.clear();
    TZipMemoria zip(conteudo);

    TLeitorLigacoes ligacoes;
    LeParte(zip, "xl/_rels/workbook.xml.rels", ligacoes);
    TLeitorPastaDeTrabalho pasta;
    LeParte(zip, "xl/workbook.xml", pasta);
    const auto aba = ligacoes.Ligacoes.find(pasta.PrimeiraAba);
    if (!pasta.Achou || aba == ligacoes.Ligacoes.end())
        Danificada();

    TLeitorTextos textos;
    for (const auto& [id, ligacao] : ligacoes.Ligacoes)
        if (ligacao.Tipo.ends_with("/sharedStrings")) {
            LeParte(zip, CaminhoDaParte(ligacao.Alvo), textos);
            break;
        }

    TLinhasArquivo lidas;
    TLeitorAba leitor(textos.Textos, lidas);
    LeParte(zip, CaminhoDaParte(aba->second.Alvo), leitor);
    if (lidas.empty())
        throw EErro(std::string(MensagensPlanilha::PrimeiraAbaVazia));
    linhas = std::move(lidas);
}

void RecusaDocumentoOle(std::string_view conteudo) {
    // The stream's name as the compound file's directory stores it, in UTF-16LE.
    static constexpr char nome[] = "E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0";
    if (conteudo.find(std::string_view(nome, sizeof nome - 1)) != std::string_view::npos)
        throw EErro(std::string(MensagensPlanilha::ProtegidaPorSenha));
    throw EErro(std::string(MensagensPlanilha::FormatoAntigo));
}
