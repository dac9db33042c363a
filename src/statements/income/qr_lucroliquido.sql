-- Qr_LucroLiquido: net profit, one row.
-- Lucro Líquido = Lucro Bruto - Total das Despesas
-- Transf Lucros e Prejuizos = Lucro Líquido
-- Saldo Apurado no Período = Lucro Líquido - Transf Lucros e Prejuizos
-- % sobre Vendas = Lucro liquido / Soma valor Vendas * 100
-- :lucro_bruto is the updated gross profit; :total_despesas arrives as credits minus debits (negative
-- for a net expense), so the net profit is their sum.
select t.lucro_bruto,
       t.lucro_liquido,
       t.lucro_liquido transf_lucros_prejuizos,
       t.lucro_liquido - t.lucro_liquido saldo_apurado_periodo,
       case when (nvl(:valor_Venda, 0) <> 0) then ((t.lucro_liquido / :valor_Venda) * 100) else 0 end perc_sobre_faturamento
  from (select tmp.lucro_bruto,
               nvl(tmp.lucro_bruto, 0) + nvl(tmp.total_despesas, 0) lucro_liquido
          from (select :lucro_bruto lucro_bruto, :total_despesas total_despesas from vorta.dual) tmp) t
