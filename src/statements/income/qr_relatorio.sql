-- Qr_Relatorio: stock, purchases and sales of the period by product family and group.
-- Three sources (ESTOQUES, COMPRAS, VENDAS) each fill their own measures; the union is summed by group,
-- and every line carries four totals of the whole result, which feed Qr_LucroBrutoAtualizado.
select mov.codigo_familia,
       mov.codigo_grupo,
       mov.nome_grupo,
       mov.quantidade_estoque_inicial,
       mov.peso_estoque_inicial,
       mov.valor_estoque_inicial,
       mov.compra_quantidade,
       mov.compra_peso,
       mov.compra_valor,
       mov.venda_quantidade,
       mov.venda_peso,
       mov.venda_valor,
       mov.quantidade_estoque_final,
       mov.peso_estoque_final,
       mov.valor_estoque_final,
       sum(mov.venda_valor) over () receitas_vendas,
       sum(mov.compra_valor) over () compras,
       sum(mov.valor_estoque_inicial) over () estoque_inicial,
       sum(mov.valor_estoque_final) over () estoque_final
  from (select u.codigo_familia,
               u.codigo_grupo,
               u.nome_grupo,
               sum(u.quantidade_estoque_inicial) quantidade_estoque_inicial,
               sum(u.peso_estoque_inicial) peso_estoque_inicial,
               sum(u.valor_estoque_inicial) valor_estoque_inicial,
               sum(u.compra_quantidade) compra_quantidade,
               sum(u.compra_peso) compra_peso,
               sum(u.compra_valor) compra_valor,
               sum(u.venda_quantidade) venda_quantidade,
               sum(u.venda_peso) venda_peso,
               sum(u.venda_valor) venda_valor,
               sum(u.quantidade_estoque_final) quantidade_estoque_final,
               sum(u.peso_estoque_final) peso_estoque_final,
               sum(u.valor_estoque_final) valor_estoque_final
          from (
                /* ESTOQUES: stock of warehouses 4 and 8 on the day before the period and on its last day */
                select est.codigo_familia,
                       est.codigo_grupo,
                       est.nome_grupo,
                       sum(est.quantidade_estoque_inicial) quantidade_estoque_inicial,
                       sum(est.peso_estoque_inicial) peso_estoque_inicial,
                       sum(est.valor_estoque_inicial) valor_estoque_inicial,
                       0 compra_quantidade,
                       0 compra_peso,
                       0 compra_valor,
                       0 venda_quantidade,
                       0 venda_peso,
                       0 venda_valor,
                       sum(est.quantidade_estoque_final) quantidade_estoque_final,
                       sum(est.peso_estoque_final) peso_estoque_final,
                       sum(est.valor_estoque_final) valor_estoque_final
                  from (select g.codigo_familia,
                               g.codigo_grupo,
                               g.nome nome_grupo,
                               (select s.quantidade
                                  from table(vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual(
                                           al.codigo_empresa, al.codigo_almoxarifado, m.codigo_material,
                                           to_date(:data_inicial) - 1)) s) quantidade_estoque_inicial,
                               nvl(vorta_mat.estoque_atual_almoxarifado(m.codigo_material, al.codigo_almoxarifado,
                                                                        to_date(:data_inicial) - 1), 0) peso_estoque_inicial,
                               round(nvl(vorta_mat.custo_medio(m.codigo_material, to_date(:data_inicial) - 1,
                                                               al.codigo_empresa) *
                                         vorta_mat.estoque_atual_almoxarifado(m.codigo_material, al.codigo_almoxarifado,
                                                                              to_date(:data_inicial) - 1), 0), 6) valor_estoque_inicial,
                               (select s.quantidade
                                  from table(vorta_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual(
                                           al.codigo_empresa, al.codigo_almoxarifado, m.codigo_material,
                                           to_date(:data_final))) s) quantidade_estoque_final,
                               nvl(vorta_mat.estoque_atual_almoxarifado(m.codigo_material, al.codigo_almoxarifado,
                                                                        to_date(:data_final)), 0) peso_estoque_final,
                               round(nvl(vorta_mat.custo_medio(m.codigo_material, to_date(:data_final),
                                                               al.codigo_empresa) *
                                         vorta_mat.estoque_atual_almoxarifado(m.codigo_material, al.codigo_almoxarifado,
                                                                              to_date(:data_final)), 0), 6) valor_estoque_final
                          from vorta_mat.almoxarifado al
                          join vorta_mat.estoque es on es.codigo_almoxarifado = al.codigo_almoxarifado
                          join vorta_mat.material m on m.codigo_material = es.codigo_material
                          join vorta_mat.familia f on f.codigo_familia = m.codigo_familia
                          join vorta_mat.grupo g on g.codigo_grupo = m.codigo_grupo
                                                and g.codigo_familia = f.codigo_familia
                          left join vorta_ven.produto pr on pr.codigo_material = m.codigo_material
                         where al.codigo_almoxarifado in (4, 8)
                           and al.codigo_empresa = :codigo_empresa
                           and m.tipo_material = 'P'
                           and m.aplicacao_direta <> 1) est
                 group by est.codigo_grupo, est.nome_grupo, est.codigo_familia
                having sum(est.quantidade_estoque_inicial) <> 0
                    or sum(est.peso_estoque_inicial) <> 0
                    or sum(est.valor_estoque_inicial) <> 0
                    or sum(est.quantidade_estoque_final) <> 0
                    or sum(est.peso_estoque_final) <> 0
                    or sum(est.valor_estoque_final) <> 0

                union all

                /* COMPRAS: closed entry notes of company 1 (fixed), the share of each item that the note's
                   payable titles split to the suppliers' account 57 */
                select f.codigo_familia,
                       g.codigo_grupo,
                       g.nome nome_grupo,
                       0 quantidade_estoque_inicial,
                       0 peso_estoque_inicial,
                       0 valor_estoque_inicial,
                       sum(i.quantidade) compra_quantidade,
                       sum(vorta_mat.pkg_conta_corrente_estoque.quantidade_convertida(i.codigo_material, i.quantidade,
                                                                                      i.unidade_entrada)) compra_peso,
                       sum((nvl(i.valor_mercadoria, 0) + nvl(i.valor_ipi, 0) + nvl(i.valor_icms_st, 0) +
                            nvl(i.valor_frete, 0) + nvl(i.despesas_acessorias, 0) - nvl(i.desconto_nota, 0)) *
                           (t.valor / n.valor_total) * (ctp.valor / t.valor)) compra_valor,
                       0 venda_quantidade,
                       0 venda_peso,
                       0 venda_valor,
                       0 quantidade_estoque_final,
                       0 peso_estoque_final,
                       0 valor_estoque_final
                  from vorta_mat.nota_entrada n
                  join vorta_mat.categoria_nota_entrada c on c.sequencial_categoria_entrada = n.sequencial_categoria_entrada
                  join vorta_mat.item_entrada i on i.sequencial_nota_entrada = n.sequencial_nota_entrada
                  join vorta_mat.material m on m.codigo_material = i.codigo_material
                  join vorta_mat.grupo g on g.codigo_grupo = m.codigo_grupo
                                        and g.codigo_familia = m.codigo_familia
                  join vorta_mat.familia f on f.codigo_familia = g.codigo_familia
                  join vorta_fin.titulo_pagar t on t.sequencial_nota_entrada = n.sequencial_nota_entrada
                  join vorta_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                 where ctp.codigo_empenho = 57 -- fixed until a standard marks the financial group as a liability
                   and n.situacao = 'F'
                   and n.data_entrada between :data_inicial and :data_final
                   and n.codigo_empresa = 1
                 group by f.codigo_familia, g.codigo_grupo, g.nome
                having sum(i.quantidade) <> 0
                    or sum(vorta_mat.pkg_conta_corrente_estoque.quantidade_convertida(i.codigo_material, i.quantidade,
                                                                                      i.unidade_entrada)) <> 0
                    or sum((nvl(i.valor_mercadoria, 0) + nvl(i.valor_ipi, 0) + nvl(i.valor_icms_st, 0) +
                            nvl(i.valor_frete, 0) + nvl(i.despesas_acessorias, 0) - nvl(i.desconto_nota, 0)) *
                           (t.valor / n.valor_total) * (ctp.valor / t.valor)) <> 0

                union all

                /* VENDAS: sales titles of the period spread over the items of their exit note; a title without
                   an exit note counts whole under TITULOS AVULSOS. The title x item lines are summed per
                   material first (one whole number to sort on), then the materials per group. */
                select g.codigo_familia,
                       g.codigo_grupo,
                       nvl(g.nome, 'TITULOS AVULSOS') nome_grupo,
                       0 quantidade_estoque_inicial,
                       0 peso_estoque_inicial,
                       0 valor_estoque_inicial,
                       0 compra_quantidade,
                       0 compra_peso,
                       0 compra_valor,
                       sum(vm.venda_quantidade) venda_quantidade,
                       sum(vm.venda_peso) venda_peso,
                       sum(vm.venda_valor) venda_valor,
                       0 quantidade_estoque_final,
                       0 peso_estoque_final,
                       0 valor_estoque_final
                  from (select inf.codigo_material,
                               sum(inf.quantidade_volumes) venda_quantidade,
                               sum(inf.quantidade) venda_peso,
                               sum(decode(ns.nota_saida, null, t.valor, (t.valor * (inf.total_item / ns.valor_total)))) venda_valor
                          from vorta_fin.titulo_receber t
                          left join vorta_fin.relacionamento_titulo_receber rt on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
                          left join vorta_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
                          left join vorta_nfe.nota_fiscal nfe on nfe.id_nota_fiscal = ns.id_nota_fiscal
                          left join vorta_nfe.item_nota inf on inf.id_nota_fiscal = nfe.id_nota_fiscal
                         where nvl(ns.situacao, 'I') = 'I'
                           and t.origem = 'F'
                           and t.data_emissao between :data_inicial and :data_final
                           and t.codigo_empresa = :codigo_empresa
                         group by inf.codigo_material) vm
                  left join vorta_mat.material m on m.codigo_material = vm.codigo_material
                  left join vorta_mat.grupo g on g.codigo_familia = m.codigo_familia
                                             and g.codigo_grupo = m.codigo_grupo
                 group by g.codigo_familia, g.codigo_grupo, g.nome
                having sum(vm.venda_quantidade) <> 0
                    or sum(vm.venda_peso) <> 0
                    or sum(vm.venda_valor) <> 0
               ) u
         group by u.codigo_familia, u.codigo_grupo, u.nome_grupo) mov
 order by mov.codigo_familia nulls last, mov.codigo_grupo nulls last
