/*
 * Builds the database that the balance statement tests query. The constructor loads a fixed set of
 * reference rows, and tests add their own rows through run() or the public db. balance() opens the
 * statement for a company and date and turns each result row into a BalanceLine. group() and
 * lines() then filter those lines in memory without querying again. sameMoney and the stream
 * operator let assertions compare optional amounts to the cent and print them.
 */
#pragma once
// A small ERP database for the balance sheet tests: the reference rows every line source needs
// (companies, configuration, kinds, banks, accounts), rows added per test, and the balance statement
// run on it at a company and a reference date. Dates in the fixture SQL are written as
// julianday('YYYY-MM-DD'), the server's day numbers.

#include "db/query.h"
#include "dbfixture.h"
#include "statements/balance/balancestatement.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

namespace ctb::test {

// One printed balance line, as the statement returns it.
struct BalanceLine {
    // Read from CODIGO_GRANDE_GRUPO. Like the other plain fields, a null column reads as 0 or an
    // empty string, so only subgrupo, saldo and computado keep null apart.
    int grandeGrupo = 0;
    int grupo = 0;
    QString descricaoGrupo;
    QString origem;
    std::optional<long long> subgrupo; // empty: no subgroup number
    QString descricao;
    QString detalhes1;
    std::optional<double> saldo; // empty: the line prints an empty amount
    // From SALDO_COMPUTADO, and left empty when that column is null, the same way saldo is filled.
    std::optional<double> computado;
    // count and num are read from ROWCONTROL_COUNT and ROWCONTROL_NUM.
    int count = 0;
    int num = 0;
};

// Amounts compared to the cent.
inline bool sameMoney(const std::optional<double>& a, const std::optional<double>& b) {
    // An amount that is present never matches an empty one, whatever its value.
    if (a.has_value() != b.has_value())
        return false;
    // Both empty count as equal. Otherwise both are scaled to whole cents and rounded, so 10.001
    // and 10.004 both become 1000 and match, while 10.00 and 10.01 give 1000 and 1001 and differ.
    return !a || std::llround(*a * 100) == std::llround(*b * 100);
}

// Lets assertion failures print an optional amount, as the number or as (vazio) when it is empty.
inline std::ostream& operator<<(std::ostream& os, const std::optional<double>& v) {
    if (v)
        return os << *v;
    return os << "(vazio)";
}

// The expected part of a line: group, subgroup, text, detail, amount and amount in the result.
struct Expected {
    int grupo;
    std::optional<long long> subgrupo;
    QString descricao;
    std::optional<double> saldo;
    std::optional<double> computado;
    // origem and detalhes1 default to empty strings, so a braced initializer may stop after
    // computado.
    QString origem = {};
    QString detalhes1 = {};
};

class BalanceDatabase {
public:
    // db is built before this body runs, so the reference rows go into its connection and every
    // BalanceDatabase starts from the same data.
    BalanceDatabase() { run(referenceRows()); }

    // Runs statements separated by ";\n" on the connection; fails the test on error.
    void run(const QString& script) {
        // Splits on a semicolon followed by a newline, so each statement must end its line with a
        // semicolon. The referenceRows script ends that way, which leaves an empty last piece that
        // SkipEmptyParts drops.
        for (const QString& statement : script.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
            // Pieces holding only whitespace, such as the newline that opens referenceRows, are
            // skipped rather than sent as empty statements.
            if (!statement.trimmed().isEmpty())
                db.exec(statement);
        }
    }

    // Opens the statement and checks that its columns match statementColumns in count and in
    // order. It then reads every row, in the order the query returns them, into a BalanceLine.
    std::vector<BalanceLine> balance(double company, const QDate& date) {
        TQuery query;
        ctb::balance::openStatement(query, company, date);
        EXPECT_EQ(query.fieldCount(), ctb::balance::statementColumns().size());
        // Bounded by both sizes, so when the counts differ the check above reports it without
        // reading past either list. Each column name is then compared at its position.
        for (int c = 0; c < query.fieldCount() && c < ctb::balance::statementColumns().size(); ++c) {
            EXPECT_EQ(query.field(c).fieldName(), ctb::balance::statementColumns().at(c));
        }
        std::vector<BalanceLine> lines;
        for (query.first(); !query.eof(); query.next()) {
            // Looks each column up by name, so the reads below do not depend on column positions.
            const auto f = [&](const char* name) {
                return query.fieldByName(QString::fromLatin1(name)).value();
            };
            BalanceLine line;
            line.grandeGrupo = f("CODIGO_GRANDE_GRUPO").toInt();
            line.grupo = f("CODIGO_GRUPO").toInt();
            line.descricaoGrupo = f("DESCRICAO_GRUPO").toString();
            line.origem = f("ORIGEM").toString();
            // A null subgroup stays empty instead of becoming 0, so lines() can select the lines
            // without a subgroup number by passing an empty value.
            if (!f("CODIGO_SUBGRUPO").isNull())
                line.subgrupo = f("CODIGO_SUBGRUPO").toLongLong();
            line.descricao = f("DESCRICAO_SUBGRUPO").toString();
            line.detalhes1 = f("DETALHES_1").toString();
            // Null amounts stay empty, which tells a line with a blank amount apart from one
            // showing 0.
            if (!f("SALDO").isNull())
                line.saldo = f("SALDO").toDouble();
            if (!f("SALDO_COMPUTADO").isNull())
                line.computado = f("SALDO_COMPUTADO").toDouble();
            line.count = f("ROWCONTROL_COUNT").toInt();
            line.num = f("ROWCONTROL_NUM").toInt();
            lines.push_back(line);
        }
        return lines;
    }

    // Keeps the lines of one group in their statement order, working only on the given vector.
    static std::vector<BalanceLine> group(const std::vector<BalanceLine>& lines, int grupo) {
        std::vector<BalanceLine> out;
        for (const BalanceLine& l : lines)
            if (l.grupo == grupo)
                out.push_back(l);
        return out;
    }

    // Lines of the group whose subgroup number is `subgrupo`.
    static std::vector<BalanceLine> lines(const std::vector<BalanceLine>& all, int grupo,
                                          std::optional<long long> subgrupo) {
        // subgrupo is compared as an optional: an empty value selects only lines with no subgroup
        // number, and a number selects only lines carrying that number.
        std::vector<BalanceLine> out;
        for (const BalanceLine& l : all)
            if (l.grupo == grupo && l.subgrupo == subgrupo)
                out.push_back(l);
        return out;
    }

    // Public so tests can run their own SQL on the same connection the statement reads.
    ErpDatabase db;

private:
    // Each statement ends with a semicolon and a newline, as run() requires. Index 1, which the
    // configuration row names as moeda_nacional, has no valor_indice row, while indexes 2 and 3
    // are valued 5.0 and 7.0. Only company 1 gets a current account: number 10 at agency 1, with
    // an initial balance of 1000.
    static QString referenceRows() {
        return QStringLiteral(R"SQL(
insert into "vorta.config_vorta" (id_config, moeda_nacional) values (1, 1);
insert into "vorta_fis.empresa" (codigo_empresa, razao_social) values (1, 'Matriz Ltda');
insert into "vorta_fis.empresa" (codigo_empresa, razao_social) values (2, 'Filial Recife');
insert into "vorta_fin.indice" (codigo_indice, descricao) values (1, 'REAL');
insert into "vorta_fin.indice" (codigo_indice, descricao) values (2, 'DOLAR');
insert into "vorta_fin.indice" (codigo_indice, descricao) values (3, 'EURO');
insert into "vorta_fin.valor_indice" (codigo_indice, data, valor) values (2, julianday('2026-01-01'), 5.0);
insert into "vorta_fin.valor_indice" (codigo_indice, data, valor) values (3, julianday('2026-01-01'), 7.0);
insert into "vorta_fin.especie_movimento" (codigo_especie_movimento, descricao, tipo) values (1, 'CREDITO', 'C');
insert into "vorta_fin.especie_movimento" (codigo_especie_movimento, descricao, tipo) values (2, 'DEBITO', 'D');
insert into "vorta_fin.banco" (codigo_banco, nome) values (1, 'BANCO UM');
insert into "vorta_fin.banco" (codigo_banco, nome) values (2, 'BANCO DOIS');
insert into "vorta_fin.banco" (codigo_banco, nome) values (999, 'CONTROLE INTERNO');
insert into "vorta_fin.agencia" (sequencial_agencia, codigo_banco, numero_agencia) values (1, 1, '0001');
insert into "vorta_fin.agencia" (sequencial_agencia, codigo_banco, numero_agencia) values (2, 2, '0002');
insert into "vorta_fin.agencia" (sequencial_agencia, codigo_banco, numero_agencia) values (9, 999, '9999');
insert into "vorta_fin.especie_cobranca" (id_especie_cobranca, descricao) values (1, 'CARTEIRA');
insert into "vorta_fin.especie_cobranca" (id_especie_cobranca, descricao) values (2, 'BOLETO');
insert into "vorta_fin.especie_cobranca" (id_especie_cobranca, descricao) values (3, 'CHEQUE');
insert into "vorta_fin.especie_titulo" (sequencial_especie_titulo, descricao) values (1, 'DUPLICATA');
insert into "vorta_fin.tipo_baixa" (codigo_tipo_baixa, descricao) values (1, 'NORMAL');
insert into "vorta_fin.cliente" (codigo_cliente, nome) values (1, 'CLIENTE UM');
insert into "vorta_mat.fornecedor" (codigo_fornecedor, razao_social) values (1, 'FORNECEDOR UM');
insert into "vorta_ger.grupo_empenho" (codigo_grupo_empenho, descricao, tipo) values (1, 'RESULTADO', 'R');
insert into "vorta_ger.grupo_empenho" (codigo_grupo_empenho, descricao, tipo) values (2, 'PASSIVO', 'P');
insert into "vorta_fis.conta_contabil" (codigo_conta_contabil, conta, descricao, codigo_grupo_empenho) values (57, 57, 'FORNECEDORES', 1);
insert into "vorta_fis.conta_contabil" (codigo_conta_contabil, conta, descricao, codigo_grupo_empenho) values (58, 58, 'FRETES', 1);
insert into "vorta_fis.conta_contabil" (codigo_conta_contabil, conta, descricao, codigo_grupo_empenho) values (128, 128, 'EMPRESTIMOS A FUNCIONARIOS', 1);
insert into "vorta_fis.conta_contabil" (codigo_conta_contabil, conta, descricao, codigo_grupo_empenho) values (402, 402, 'OUTRAS RECEITAS', 1);
insert into "vorta_fis.conta_contabil" (codigo_conta_contabil, conta, descricao, codigo_grupo_empenho) values (403, 403, 'ALUGUEIS A RECEBER', 1);
insert into "vorta_fis.conta_contabil" (codigo_conta_contabil, conta, descricao, codigo_grupo_empenho) values (501, 501, 'IMPOSTOS A RECOLHER', 2);
insert into "vorta_fis.conta_contabil" (codigo_conta_contabil, conta, descricao, codigo_grupo_empenho) values (700, 700, 'ALUGUEL', 1);
insert into "vorta_fis.conta_contabil" (codigo_conta_contabil, conta, descricao, codigo_grupo_empenho) values (1006, 1006, 'CAPITAL DE GIRO', 2);
insert into "vorta_ger.empenho" (codigo_empenho, descricao, codigo_grupo_empenho, codigo_conta_contabil) values (501, 'IMPOSTOS', 2, 501);
insert into "vorta_ger.empenho" (codigo_empenho, descricao, codigo_grupo_empenho, codigo_conta_contabil) values (700, 'ALUGUEL', 1, 700);
insert into "vorta_ger.empenho" (codigo_empenho, descricao, codigo_grupo_empenho, codigo_conta_contabil) values (1006, 'CAPITAL DE GIRO', 2, 1006);
insert into "vorta_fin.tipo_contrato" (id_tipo_contrato, descricao, tipo) values (1, 'CONCEDIDO', 'CL');
insert into "vorta_fin.tipo_contrato" (id_tipo_contrato, descricao, tipo) values (2, 'TOMADO', 'FO');
insert into "vorta_fin.contrato" (id_contrato, id_tipo_contrato, numero) values (1, 1, 'CL-1');
insert into "vorta_fin.contrato" (id_contrato, id_tipo_contrato, numero) values (2, 2, 'FO-1');
insert into "vorta_fin.conta_corrente" (sequencial_conta_corrente, codigo_empresa, sequencial_agencia, nome, numero_conta, digito, saldo_inicial) values (10, 1, 1, 'CONTA MOVIMENTO', '123', '4', 1000);
)SQL");
    }
};

} // namespace ctb::test
