#pragma once
// The number a spreadsheet cell stores, as the XML of a workbook writes it ("3.99",
// "7.891000100103E12", "-1E-3"), turned into text without passing through binary floating point,
// so that every digit the workbook holds is kept.
#include <string>
#include <string_view>

// The number as a plain decimal: "-" for a negative value, the integer digits, and, when there is
// a fraction, the given decimal separator and its digits without trailing zeros; no exponent.
// 7.891000100103E12 gives 7891000100103. A text that is no number, or whose plain form would be
// absurdly long (an exponent in the hundreds), is given back as it stands.
std::string NumeroComoTexto(std::string_view numero, char separadorDecimal);

// The number as a price text the price rules read exactly whatever the regional decimal
// separator: the plain integer when there is no fraction, else the significant digits and a
// negative exponent (3.99 gives 399E-2). A text that is no number is given back as it stands,
// and the price rules then refuse it.
std::string NumeroComoPreco(std::string_view numero);
