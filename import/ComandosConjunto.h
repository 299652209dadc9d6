#pragma once
// The statements of the set-based import run, each built into sql from a list of values. The
// values that stand between double quotes come already made safe to quote; the others
// (produto_id, prices) stand bare, as the window's run writes them. Each function has beside
// it the length that the statement's fixed text and each item add, so that the run can cut
// its lists below the server's max_allowed_packet before it builds them.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ComandosConjunto {

// The room for the fixed text of any statement here, values outside the lists included.
inline constexpr size_t TamanhoFixo = 512;
// The room that one item takes besides its values' lengths.
inline constexpr size_t TamanhoPorItem = 32;

// The session's largest statement.
inline constexpr std::string_view TamanhoMaximoPacote = "select @@max_allowed_packet";

// The products of the given barcodes, as the window's lookup filters them (not deleted, not
// inactive); barras and produto_id of each row.
void BuscaProdutos(std::string& sql, std::span<const std::string> barras13);
// The alternative barcodes, not deleted; barras and produto_id of each row.
void BuscaBarras(std::string& sql, std::span<const std::string> barras13);

// The products that the booklet's key already has links for.
void LigacoesDoCaderno(std::string& sql, std::string_view cadofertasId);

struct TNovaLigacao {
    std::string_view ProdutoIdAspas;
    std::string_view Preco;
};
// New links, each with the price of its product's first line.
void InsereLigacoes(std::string& sql, std::string_view cadofertasId,
                    std::span<const TNovaLigacao> ligacoes, std::string_view loja);

// Every link of the key to these products revived and restamped; pre_promo stays.
void ReativaLigacoes(std::string& sql, std::string_view loja, std::string_view cadofertasId,
                     std::span<const std::string_view> produtoIds);

struct TAtualizacao {
    std::string_view ProdutoId;
    std::string_view Preco; // of the product's last line
};
// The promotion's dates and the store's stamp on these products and, with comPreco, each one's
// promotional price.
void AtualizaProdutos(std::string& sql, std::string_view inicio, std::string_view fim,
                      bool comPreco, std::span<const TAtualizacao> produtos, std::string_view loja);

// How many of the key's links to these products are not yet as ReativaLigacoes leaves them.
void ContaLigacoesDiferentes(std::string& sql, std::string_view loja, std::string_view cadofertasId,
                             std::span<const std::string_view> produtoIds);
// How many of these products do not yet hold what AtualizaProdutos writes.
void ContaProdutosDiferentes(std::string& sql, std::string_view inicio, std::string_view fim,
                             bool comPreco, std::span<const TAtualizacao> produtos,
                             std::string_view loja);

} // namespace ComandosConjunto
