/*
 * Feeds a document to expat part by part. Expat calls the static handlers with the reader as user
 * data, and each handler forwards to the subclass's Abre, Fecha or Texto inside Protege. Protege
 * keeps the first exception and stops the parser. Analisa then throws that kept exception again
 * ahead of expat's own status, so a handler's failure is not turned into the generic
 * damaged-workbook message.
 */
#include "import/LeitorXml.h"

#include "import/MensagensPlanilha.h"
#include "platform/Erro.h"

#include <expat.h>

#include <climits>
#include <new>

namespace {

// Between a name's namespace and its local part, as expat hands names over.
constexpr char SeparadorNamespace = '\x01';

XML_Parser Parser(void* p) {
    return static_cast<XML_Parser>(p);
}

[[noreturn]] void Danificada() {
    throw EErro(std::string(MensagensPlanilha::Danificada));
}

} // namespace

// With this separator expat hands every qualified name over as namespace, separator, local part,
// which SemNamespace later splits at the last separator.
TLeitorXml::TLeitorXml() : parser_(XML_ParserCreateNS(nullptr, SeparadorNamespace)) {
    if (!parser_)
        throw std::bad_alloc();
    XML_Parser p = Parser(parser_);
    XML_SetUserData(p, this);
    XML_SetElementHandler(p, AoAbrir, AoFechar);
    XML_SetCharacterDataHandler(p, AoTexto);
    XML_SetStartDoctypeDeclHandler(p, AoDoctype);
}

TLeitorXml::~TLeitorXml() {
    XML_ParserFree(Parser(parser_));
}

void TLeitorXml::Acrescenta(std::string_view parte) {
    // XML_Parse takes an int length, so a longer part goes in pieces of INT_MAX / 2 bytes each,
    // and the remainder goes last.
    while (parte.size() > INT_MAX / 2) {
        Analisa(parte.data(), INT_MAX / 2, false);
        parte.remove_prefix(INT_MAX / 2);
    }
    Analisa(parte.data(), static_cast<int>(parte.size()), false);
}

void TLeitorXml::Termina() {
    Analisa(nullptr, 0, true);
}

void TLeitorXml::Analisa(const char* dados, int tamanho, bool fim) {
    const XML_Status status = XML_Parse(Parser(parser_), dados, tamanho, fim);
    // This check comes before the status check: a parser stopped by Protege returns an error
    // status that would otherwise be reported as Danificada.
    if (falha_)
        std::rethrow_exception(falha_);
    if (status != XML_STATUS_OK)
        Danificada();
}

template <typename F> void TLeitorXml::Protege(F&& f) {
    // After the first failure the later callbacks do nothing, so only that exception is thrown
    // again.
    if (falha_)
        return;
    try {
        f();
    } catch (...) {
        falha_ = std::current_exception();
        XML_StopParser(Parser(parser_), XML_FALSE);
    }
}

std::string_view TLeitorXml::SemNamespace(const char* nome) {
    std::string_view n(nome);
    const auto p = n.rfind(SeparadorNamespace);
    return p == std::string_view::npos ? n : n.substr(p + 1);
}

const char* TLeitorXml::Atributo(const char** atributos, std::string_view nome) {
    for (; atributos && *atributos; atributos += 2)
        if (SemNamespace(atributos[0]) == nome)
            return atributos[1];
    return nullptr;
}

void TLeitorXml::AoAbrir(void* leitor, const char* nome, const char** atributos) {
    auto* l = static_cast<TLeitorXml*>(leitor);
    l->Protege([&] {
        // The depth is counted before Abre runs, so the 65th nested element fails before the
        // subclass sees it.
        if (++l->profundidade_ > ProfundidadeMaxima)
            Danificada();
        l->Abre(SemNamespace(nome), atributos);
    });
}

void TLeitorXml::AoFechar(void* leitor, const char* nome) {
    auto* l = static_cast<TLeitorXml*>(leitor);
    l->Protege([&] {
        --l->profundidade_;
        l->Fecha(SemNamespace(nome));
    });
}

void TLeitorXml::AoTexto(void* leitor, const char* texto, int tamanho) {
    auto* l = static_cast<TLeitorXml*>(leitor);
    l->Protege([&] { l->Texto({texto, static_cast<std::size_t>(tamanho)}); });
}

void TLeitorXml::AoDoctype(void* leitor, const char*, const char*, const char*, int) {
    auto* l = static_cast<TLeitorXml*>(leitor);
    l->Protege([] { Danificada(); });
}
