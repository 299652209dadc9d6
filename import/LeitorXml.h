#pragma once
// An XML document read as it arrives, through expat, with the bounds a workbook from outside
// needs: no DOCTYPE (so no entity of the document's own can expand), and elements nested at most
// ProfundidadeMaxima deep. Names are handed over without their namespace ("sheet" for
// <x:sheet> or <sheet>): a workbook's parts use one vocabulary each.
#include <exception>
#include <string>
#include <string_view>

class TLeitorXml {
public:
    static constexpr int ProfundidadeMaxima = 64;

    TLeitorXml();
    virtual ~TLeitorXml();
    TLeitorXml(const TLeitorXml&) = delete;
    TLeitorXml& operator=(const TLeitorXml&) = delete;

    // The next part of the document. Malformed XML, a DOCTYPE or nesting past the bound fails
    // with an EErro of MensagensPlanilha::Danificada; a failure of a handler comes out as it was
    // thrown.
    void Acrescenta(std::string_view parte);
    // The document is over: one that ends early fails as malformed.
    void Termina();

protected:
    // atributos: name, value, name, value, ..., nullptr, the names without namespace.
    virtual void Abre(std::string_view nome, const char** atributos) = 0;
    virtual void Fecha(std::string_view nome) = 0;
    virtual void Texto(std::string_view) {}
    // The value of the attribute of that name (without namespace), or nullptr.
    static const char* Atributo(const char** atributos, std::string_view nome);

private:
    void Analisa(const char* dados, int tamanho, bool fim);
    static std::string_view SemNamespace(const char* nome);
    static void AoAbrir(void* leitor, const char* nome, const char** atributos);
    static void AoFechar(void* leitor, const char* nome);
    static void AoTexto(void* leitor, const char* texto, int tamanho);
    static void AoDoctype(void* leitor, const char*, const char*, const char*, int);
    // Runs a handler, keeping what it throws to throw again once expat has stopped.
    template <typename F> void Protege(F&& f);

    void* parser_; // expat's XML_Parser
    int profundidade_ = 0;
    std::exception_ptr falha_;
};
