#pragma once
// The offer booklet as the store receives it: an Excel workbook (.xlsx, Office Open XML, as
// Excel and LibreOffice save it). Its first worksheet becomes the same lines a ";"-separated
// file gives, so that the import reads both alike:
//   - each row one line "A;B;C;" of its cells A, B and C (barcode, description, price), the
//     first row the heading; other columns are not read;
//   - a row missing between rows is an empty line, as an empty line of a text file; rows with
//     A, B and C empty after the last one with any are no products and give no line;
//   - a text cell gives its text in Windows-1252 ("?" for a character it lacks); a ";" in a
//     barcode or description becomes "," (the line could not carry it), a line break a blank
//     (a price keeps its own, and the price rules refuse it);
//     a ";" in a price cell (but the heading's) refuses the workbook, naming the cell;
//   - a number gives its digits exactly as the workbook stores them, whatever its format: a
//     barcode its integer digits (7891000100103, never 7,89101E+12), a price a text the price
//     rules read exactly (3.99 with a currency format gives 3,99), a description the plain
//     decimal with ","; a date is the number it is stored as, a formula its last value;
//   - hidden rows are read; of merged cells only the top-left one holds the value.
// Nothing else of the workbook is looked at.
#include "import/LinhasArquivo.h"

#include <cstdint>
#include <string_view>

// What a file is by its first bytes: a zip (an .xlsx), an OLE compound file (an .xls, or a
// workbook encrypted with a password) or anything else (read as text).
enum class TTipoConteudo { Texto, Zip, Ole };
TTipoConteudo TipoDoConteudo(std::string_view inicio);

// No part of a workbook is inflated past this, nor is a bigger workbook read.
inline constexpr std::uint64_t LimitePlanilha = std::uint64_t{200} << 20;

// Replaces the list with the lines of the workbook's first worksheet. A workbook that cannot be
// read (damaged, no workbook, a part past LimitePlanilha, its first sheet empty, a price cell
// with ";") fails with an EErro telling the clerk what to do, and the list stays empty.
void CarregaPlanilha(std::string_view conteudo, TLinhasArquivo& linhas);

// Refuses an OLE compound file with the reason: the password when it holds an encrypted
// workbook (its "EncryptionInfo" stream), else the old .xls format.
[[noreturn]] void RecusaDocumentoOle(std::string_view conteudo);
