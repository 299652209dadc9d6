#pragma once
// What the clerk is told when a chosen spreadsheet cannot be loaded: what is wrong and what to
// do (Windows-1252 text).
#include <string>
#include <string_view>

namespace MensagensPlanilha {

inline constexpr std::string_view Danificada =
    "O arquivo escolhido n\xE3o \xE9 uma planilha que o programa consiga ler: ele est\xE1 "
    "danificado ou incompleto. Abra-o no Excel ou no LibreOffice, salve-o de novo como "
    "planilha (.xlsx) e escolha-o novamente.";

inline constexpr std::string_view ProtegidaPorSenha =
    "A planilha est\xE1 protegida por senha: abra-a, tire a senha e salve de novo.";

inline constexpr std::string_view FormatoAntigo =
    "O arquivo escolhido \xE9 uma planilha do formato antigo do Excel (.xls), que o programa "
    "n\xE3o l\xEA: abra-a e salve-a como \"Pasta de Trabalho do Excel (.xlsx)\" ou como CSV, "
    "e escolha o arquivo novo.";

inline constexpr std::string_view PrimeiraAbaVazia =
    "A primeira aba da planilha est\xE1 vazia: o caderno de ofertas deve estar na primeira aba, "
    "com o t\xEDtulo na primeira linha. Corrija a planilha e escolha-a novamente.";

inline constexpr std::string_view GrandeDemais =
    "A planilha \xE9 grande demais para um caderno de ofertas (uma parte dela passa de 200 MB). "
    "Confira se escolheu o arquivo certo.";

// A barcode or price cell holding ";", which the line of the booklet cannot carry.
inline std::string PontoEVirgula(std::string_view celula) {
    return "A c\xE9lula " + std::string(celula) +
           " da planilha cont\xE9m \";\", que um c\xF3"
           "digo de barras ou um pre\xE7o n\xE3o "
           "pode ter. Corrija a c\xE9lula, salve a planilha e escolha-a novamente.";
}

} // namespace MensagensPlanilha
