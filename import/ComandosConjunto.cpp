/*
 * Builds each statement of the set-based import into the caller's string, replacing what it held,
 * since every public function begins with assign. Lists of barcodes, ids or links are joined by
 * one helper. Barcodes, links and the store code are written between double quotes as given, while
 * produto_id and prices stand bare. Each per-product price is chosen by a CASE on produto_id. The
 * two count queries repeat the values the matching writes set, compared with <=>, so a stored NULL
 * counts as a difference instead of leaving the row uncounted.
 */
#include "import/ComandosConjunto.h"

namespace ComandosConjunto {

namespace {

// Items joined by ", ", each appended by poe.
template <typename Item, typename Poe>
void Lista(std::string& sql, std::span<const Item> itens, Poe poe) {
    // The flag puts the separator before every item but the first, so {a, b, c} gives "a, b, c"
    // and an empty list appends nothing.
    bool primeiro = true;
    for (const auto& item : itens) {
        if (!primeiro)
            sql.append(", ");
        primeiro = false;
        poe(item);
    }
}

void BuscaPorBarras(std::string& sql, std::string_view inicio, std::span<const std::string> barras,
                    std::string_view fim) {
    sql.assign(inicio);
    // Each barcode is wrapped in double quotes here, with no quoting of its own, so the caller
    // passes it already made safe.
    Lista(sql, barras, [&](const std::string& b) {
        sql.append("\"");
        sql.append(b);
        sql.append("\"");
    });
    sql.append(fim);
}

void IdsEntreParenteses(std::string& sql, std::span<const std::string_view> ids) {
    sql.append("(");
    Lista(sql, ids, [&](std::string_view id) { sql.append(id); });
    sql.append(")");
}
// Gives each product its own price in one statement, e.g. two products 12 and 15 give "case
// produto_id when 12 then 3.50 when 15 then 2.00 end".
void PrecoPorProduto(std::string& sql, std::span<const TAtualizacao> produtos) {
    sql.append("case produto_id");
    for (const auto& p : produtos) {
        sql.append(" when ");
        sql.append(p.ProdutoId);
        sql.append(" then ");
        sql.append(p.Preco);
    }
    sql.append(" end");
}

} // namespace

void BuscaProdutos(std::string& sql, std::span<const std::string> barras13) {
    BuscaPorBarras(sql, "select barras, produto_id from produto where barras in (", barras13,
                   ") and apagado <> \"S\" and tipo <> \"I\"");
}

void BuscaBarras(std::string& sql, std::span<const std::string> barras13) {
    BuscaPorBarras(sql, "select barras, produto_id from barras where barras in (", barras13,
                   ") and apagado <> \"S\"");
}

void LigacoesDoCaderno(std::string& sql, std::string_view cadofertasId) {
    sql.assign("select produto_id from prodcadofertas where cadofertas_id = ");
    sql.append(cadofertasId);
}

void InsereLigacoes(std::string& sql, std::string_view cadofertasId,
                    std::span<const TNovaLigacao> ligacoes, std::string_view loja) {
    sql.assign("insert into prodcadofertas (cadofertas_id, produto_id, lojas_leram, pre_promo) "
               "values ");
    // Each link becomes one row ("key", "product", "store", "price"), all four values quoted, in
    // the list's order.
    Lista(sql, ligacoes, [&](const TNovaLigacao& l) {
        for (std::string_view parte :
             {std::string_view("(\""), cadofertasId, std::string_view("\", \""), l.ProdutoIdAspas,
              std::string_view("\", \""), loja, std::string_view("\", \""), l.Preco,
              std::string_view("\")")})
            sql.append(parte);
    });
}

void ReativaLigacoes(std::string& sql, std::string_view loja, std::string_view cadofertasId,
                     std::span<const std::string_view> produtoIds) {
    sql.assign("update prodcadofertas set apagado = \"N\", lojas_leram = \"");
    sql.append(loja);
    sql.append("\" where cadofertas_id = ");
    sql.append(cadofertasId);
    sql.append(" and produto_id in ");
    // The same key and product list that the count of differing links uses, so that count reads
    // zero once this update has run.
    IdsEntreParenteses(sql, produtoIds);
}

void AtualizaProdutos(std::string& sql, std::string_view inicio, std::string_view fim,
                      bool comPreco, std::span<const TAtualizacao> produtos,
                      std::string_view loja) {
    sql.assign("update produto set dtiniciopromocao = \"");
    sql.append(inicio);
    sql.append("\", valid_pro = \"");
    sql.append(fim);
    sql.append("\"");
    // Without comPreco the assignment is left out, so the stored promotional price stays as it
    // was.
    if (comPreco) {
        sql.append(", preco_pro = ");
        PrecoPorProduto(sql, produtos);
    }
    sql.append(", lojas_leram = \"");
    sql.append(loja);
    sql.append("\" where produto_id in (");
    // The ids come from the same span as the CASE, so each row updated finds its own when branch.
    Lista(sql, produtos, [&](const TAtualizacao& p) { sql.append(p.ProdutoId); });
    sql.append(")");
}

// The stored values are compared byte for byte with the ones the writes would send (binary),
// so that a value equal only by the column's collation still counts as different.
void ContaLigacoesDiferentes(std::string& sql, std::string_view loja, std::string_view cadofertasId,
                             std::span<const std::string_view> produtoIds) {
    sql.assign("select count(*) from prodcadofertas where cadofertas_id = ");
    sql.append(cadofertasId);
    sql.append(" and produto_id in ");
    IdsEntreParenteses(sql, produtoIds);
    // apagado and lojas_leram are compared with binary; the dates below are not.
    sql.append(" and not (apagado <=> binary \"N\" and lojas_leram <=> binary \"");
    sql.append(loja);
    sql.append("\")");
}

void ContaProdutosDiferentes(std::string& sql, std::string_view inicio, std::string_view fim,
                             bool comPreco, std::span<const TAtualizacao> produtos,
                             std::string_view loja) {
    sql.assign("select count(*) from produto where produto_id in (");
    Lista(sql, produtos, [&](const TAtualizacao& p) { sql.append(p.ProdutoId); });
    sql.append(") and not (dtiniciopromocao <=> \"");
    sql.append(inicio);
    sql.append("\" and valid_pro <=> \"");
    sql.append(fim);
    sql.append("\" and lojas_leram <=> binary \"");
    sql.append(loja);
    sql.append("\"");
    if (comPreco) {
        // The same CASE as the update, so a product counts only when its stored price differs from
        // the one it would get.
        sql.append(" and preco_pro <=> ");
        PrecoPorProduto(sql, produtos);
    }
    sql.append(")");
}

} // namespace ComandosConjunto
