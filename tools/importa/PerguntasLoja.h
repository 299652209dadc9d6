#pragma once
// What the command asks a store before it writes: whether the store already holds the booklet,
// and its turn to import it (one import of a booklet into a store at a time).
#include <optional>

#include "tools/importa/OpcoesImporta.h"
#include "tools/importa/ResumoImporta.h"

class TMyQuery;

// The booklet of this name and dates the store holds (the newest), with its number of links.
std::optional<TResumoImporta::TJaTem> JaTemCaderno(TMyQuery& consulta, const TOpcoesImporta& o);

// Takes the store's lock for this booklet; false when another import held it past the wait.
bool TomaVezNaLoja(TMyQuery& consulta, const TOpcoesImporta& o);
