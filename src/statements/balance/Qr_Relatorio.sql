/* Balanço Patrimonial (Financeiro): one row per balance line, at :data_base, for :codigo_empresa.
   Eighteen line sources joined by UNION ALL; the outer level numbers the lines of each group so that
   the group total prints on the group's last line. ROWCONTROL_NUM and the outer ORDER BY share the
   same keys, with DESCRICAO_SUBGRUPO, ORIGEM and SALDO after the group, subgroup and detail so that
   lines sharing subgroup and detail still come out in one fixed order. Amounts that are differences
   of sums (bank balances, advances, credits, returns) are given to the cent, as they print. */
select x.codigo_grande_grupo    CODIGO_GRANDE_GRUPO,
       x.descricao_grande_grupo DESCRICAO_GRANDE_GRUPO,
       x.codigo_grupo           CODIGO_GRUPO,
       x.descricao_grupo        DESCRICAO_GRUPO,
       x.origem                 ORIGEM,
       x.codigo_subgrupo        CODIGO_SUBGRUPO,
       x.descricao_subgrupo     DESCRICAO_SUBGRUPO,
       x.detalhes_1             DETALHES_1,
       x.detalhes_2             DETALHES_2,
       x.saldo                  SALDO,
       x.saldo_computado        SALDO_COMPUTADO,
       count(*) over (partition by x.codigo_grupo) ROWCONTROL_COUNT,
       row_number() over (partition by x.codigo_grupo
                          order by x.codigo_grupo, x.codigo_subgrupo nulls last, x.detalhes_1 nulls last,
                                   x.descricao_subgrupo nulls last, x.origem nulls last,
                                   x.saldo nulls last) ROWCONTROL_NUM
  from (

/* 1. BANCOS: balance of each active bank account in the cash flow, except the result accounts
      66 and 76; accounts with a zero balance are left out */
select b1.codigo_grande_grupo, b1.descricao_grande_grupo, b1.codigo_grupo, b1.descricao_grupo,
       b1.origem, b1.codigo_subgrupo, b1.descricao_subgrupo, b1.detalhes_1, b1.detalhes_2,
       b1.saldo, b1.saldo saldo_computado
  from (select 1 codigo_grande_grupo, 'ATIVO' descricao_grande_grupo, 101 codigo_grupo,
               'BANCOS' descricao_grupo, 'B' origem, b.codigo_banco codigo_subgrupo,
               c.nome descricao_subgrupo,
               c.numero_conta || decode(c.digito, null, null, '-') || c.digito detalhes_1,
               b.nome detalhes_2,
               round(vorta_fin.saldo_anterior(c.sequencial_conta_corrente, :data_base)
                     - nvl(s.valor_debito, 0) + nvl(s.valor_credito, 0), 2) saldo
          from vorta_fin.conta_corrente c
          join vorta_fin.agencia a on c.sequencial_agencia = a.sequencial_agencia
          join vorta_fin.banco b on a.codigo_banco = b.codigo_banco
          left join (select s.sequencial_conta_corrente,
                            sum(s.valor_debito) valor_debito, sum(s.valor_credito) valor_credito
                       from vorta_fin.saldo_conta s
                      where s.sequencial_conta_corrente > 0
                        and s.data = :data_base
                      group by s.sequencial_conta_corrente) s
            on s.sequencial_conta_corrente = c.sequencial_conta_corrente
         where c.ativa = 'S'
           and c.incide_fluxo = 1
           and c.codigo_empresa = decode(:codigo_empresa, 0, c.codigo_empresa, :codigo_empresa)
           and c.sequencial_conta_corrente not in (66, 76)) b1
 where b1.saldo <> 0

union all

/* 2. CLIENTES: open sales receivables per collection kind; titles with nothing open are left
      out (their open value counts as nothing), and so are kinds whose total is zero. The open
      value is worked out in the select list, so only for the titles the filters keep. */
select 1, 'ATIVO', 102, 'CLIENTES', f.origem, f.id_especie_cobranca, f.descricao, null, null,
       sum(f.valor_aberto), sum(f.valor_aberto)
  from (select t.origem, e.id_especie_cobranca, e.descricao,
               nullif(vorta_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base), 0) valor_aberto
          from vorta_fin.titulo_receber t
          join vorta_fin.especie_cobranca e on e.id_especie_cobranca = t.id_especie_cobranca
          left join vorta_fin.relacionamento_titulo_receber rt
            on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join vorta_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
         where t.origem = 'F'
           and t.codigo_empresa = decode(:codigo_empresa, 0, t.codigo_empresa, :codigo_empresa)
           and ((t.data_baixa is null) or (t.data_baixa > :data_base))
           and t.data_emissao <= :data_base
           and nvl(ns.situacao, 'I') = 'I') f
 group by f.origem, f.id_especie_cobranca, f.descricao
having sum(f.valor_aberto) <> 0

union all

/* 3. ESTOQUES: stock value of warehouses 4 and 8 (weight times average cost at the date); a
      warehouse prints even when its stock is worth nothing */
select 1, 'ATIVO', 103, 'ESTOQUES', 'E', al.codigo_almoxarifado, al.nome, null, null,
       round(sum(round(nvl(vorta_mat.estoque_atual_almoxarifado(m.codigo_material, al.codigo_almoxarifado,
                                                                to_date(:data_base))
                           * vorta_mat.custo_medio(m.codigo_material, to_date(:data_base), al.codigo_empresa),
                           0), 6)), 2),
       round(sum(round(nvl(vorta_mat.estoque_atual_almoxarifado(m.codigo_material, al.codigo_almoxarifado,
                                                                to_date(:data_base))
                           * vorta_mat.custo_medio(m.codigo_material, to_date(:data_base), al.codigo_empresa),
                           0), 6)), 2)
  from vorta_mat.material m
  join vorta_ven.produto pr on pr.codigo_material = m.codigo_material
  join vorta_mat.estoque es on es.codigo_material = m.codigo_material
  join vorta_mat.almoxarifado al on al.codigo_almoxarifado = es.codigo_almoxarifado
  join vorta_mat.grupo g on g.codigo_grupo = m.codigo_grupo
  join vorta_mat.familia f on g.codigo_familia = f.codigo_familia and f.codigo_familia = m.codigo_familia
 where al.codigo_almoxarifado in (4, 8)
   and m.aplicacao_direta <> 1
   and al.codigo_empresa = decode(nvl(:codigo_empresa, 0), 0, al.codigo_empresa, :codigo_empresa)
 group by al.codigo_almoxarifado, al.nome

union all

/* 4. ANDIANTAMENTO FORNECEDORES: what is still open of the supplier advances paid out by the
      date. Every advance title gives rows of six kinds (advance value, compensated, reimbursed,
      document date); per title and advance value only what is dated by the reference date
      counts, and fully consumed advances drop out. One line always. */
select 1, 'ATIVO', 104, 'ADIANTAMENTOS', 'AF', 1, 'ANDIANTAMENTO FORNECEDORES', null, null,
       round(sum(adt.valor_adiantamento) - sum(adt.compensado) - sum(adt.ressarcido), 2),
       round(sum(adt.valor_adiantamento) - sum(adt.compensado) - sum(adt.ressarcido), 2)
  from (select k.codigo_fornecedor, k.codigo_empresa, k.sequencial_titulo_pagar, k.numero_titulo,
               k.data_baixa, k.valor_adiantamento,
               sum(case when k.data_documento <= :data_base then k.compensado else 0 end) compensado,
               sum(case when k.data_documento <= :data_base then k.ressarcido else 0 end) ressarcido
          from (
                /* TITULOS RESARCIDOS: advances paid back through a receivable title */
                select TP.sequencial_titulo_pagar, TP.numero_titulo, TP.data_baixa,
                       FR.codigo_fornecedor, E.codigo_empresa,
                       decode(TP.codigo_indice, C.moeda_nacional, AF.valor_adiantamento,
                              AF.valor_adiantamento
                                * decode(TP.valor_fechamento_cambio, 0,
                                         vorta_fin.valor_indice(TP.codigo_indice, TP.data_emissao),
                                         TP.valor_fechamento_cambio)) valor_adiantamento,
                       0 compensado,
                       decode(TR.codigo_indice, C.moeda_nacional, TR.valor,
                              TR.valor * decode(TR.valor_fechamento_cambio, 0,
                                                vorta_fin.valor_indice(TR.codigo_indice, TR.data_emissao),
                                                TR.valor_fechamento_cambio))
                       - decode(TR.codigo_indice, C.moeda_nacional,
                                vorta_fin.pkg_titulo_receber.valor_aberto(TR.sequencial_titulo_receber, :data_base),
                                vorta_fin.pkg_titulo_receber.valor_aberto(TR.sequencial_titulo_receber, :data_base)
                                  * decode(TR.valor_fechamento_cambio, 0,
                                           vorta_fin.valor_indice(TR.codigo_indice, TR.data_emissao),
                                           TR.valor_fechamento_cambio)) ressarcido,
                       TR.data_emissao data_documento
                  from vorta_fin.titulo_pagar TP
                  join vorta_mat.fornecedor FR on FR.codigo_fornecedor = TP.codigo_fornecedor
                  join vorta_fis.empresa E on E.codigo_empresa = TP.codigo_empresa
                  join vorta_fin.adiantamento_fornecedor AF on AF.sequencial_titulo_pagar = TP.sequencial_titulo_pagar
                  join vorta_fin.adiantamento_resarcimento AR on AR.id_adiantamento_fornecedor = AF.id_adiantamento_fornecedor
                  join vorta_fin.titulo_receber TR on TR.sequencial_titulo_receber = AR.sequencial_titulo_receber
                  cross join vorta.config_vorta C
                 where TP.origem = 'A'
                   and TP.situacao_aprovacao <> 'R'
                   and TP.data_baixa <= :data_base
                   and TP.codigo_empresa = decode(:codigo_empresa, 0, TP.codigo_empresa, :codigo_empresa)
                   and not exists (select 1 from vorta_ven.adiantamento_viagem AV
                                    where AV.id_adiantamento_fornecedor = AF.id_adiantamento_fornecedor)

                union all

                /* COMPENSADOS: note due dates settled by the advance title */
                select TP.sequencial_titulo_pagar, TP.numero_titulo, TP.data_baixa,
                       FR.codigo_fornecedor, E.codigo_empresa,
                       decode(TP.codigo_indice, C.moeda_nacional, TP.valor,
                              TP.valor * decode(TP.valor_fechamento_cambio, 0,
                                                vorta_fin.valor_indice(TP.codigo_indice, TP.data_emissao),
                                                TP.valor_fechamento_cambio)),
                       VN.valor_pago, 0, NE.data_entrada
                  from vorta_fin.titulo_pagar TP
                  join vorta_mat.fornecedor FR on FR.codigo_fornecedor = TP.codigo_fornecedor
                  join vorta_fis.empresa E on E.codigo_empresa = TP.codigo_empresa
                  join vorta_mat.vencimentos_nota VN on VN.sequencial_titulo_pagar = TP.sequencial_titulo_pagar
                  join vorta_mat.nota_entrada NE on NE.sequencial_nota_entrada = VN.sequencial_nota_entrada
                  cross join vorta.config_vorta C
                 where TP.origem = 'A'
                   and TP.situacao_aprovacao <> 'R'
                   and TP.data_baixa <= :data_base
                   and TP.codigo_empresa = decode(:codigo_empresa, 0, TP.codigo_empresa, :codigo_empresa)
                   and not exists (select 1
                                     from vorta_fin.adiantamento_fornecedor AF
                                     join vorta_ven.adiantamento_viagem AV
                                       on AV.id_adiantamento_fornecedor = AF.id_adiantamento_fornecedor
                                    where AF.sequencial_titulo_pagar = TP.sequencial_titulo_pagar)

                union all

                /* COMPENSADOS COM OUTRO TITULO DE ADIANTAMENTO: titles paid with the advance, one
                   row per paying transaction, for advances not paid back */
                select PT.sequencial_titulo_pagar, PT.numero_titulo, PT.data_baixa,
                       PT.codigo_fornecedor, PT.codigo_empresa, PT.valor_adiantamento,
                       PT.compensado, 0, PT.data_documento
                  from (select TP.sequencial_titulo_pagar, TP.numero_titulo, TP.data_baixa,
                               FR.codigo_fornecedor, E.codigo_empresa,
                               decode(TP.codigo_indice, C.moeda_nacional, nvl(ADF.valor_adiantamento, TP.valor),
                                      nvl(ADF.valor_adiantamento, TP.valor)
                                        * decode(TP.valor_fechamento_cambio, 0,
                                                 vorta_fin.valor_indice(TP.codigo_indice, TP.data_emissao),
                                                 TP.valor_fechamento_cambio)) valor_adiantamento,
                               sum(PTA.valor_pago) compensado,
                               TRTP.data data_documento,
                               nvl(VNT.valor_pago, 0)
                                 + sum(nvl(PTA.valor_pago, 0)
                                       + vorta_fin.pkg_adiantamento_fornecedor.valor_ressarcimento(
                                             ADF.id_adiantamento_fornecedor, :data_base)) consumido
                          from vorta_fin.titulo_pagar TP
                          join vorta_mat.fornecedor FR on FR.codigo_fornecedor = TP.codigo_fornecedor
                          join vorta_fis.empresa E on E.codigo_empresa = TP.codigo_empresa
                          join vorta_fin.pagamento_tit_com_adiantamento PTA
                            on PTA.sequencial_titulo_adiantamento = TP.sequencial_titulo_pagar
                          join vorta_fin.titulo_pagar TPA on TPA.sequencial_titulo_pagar = PTA.sequencial_titulo_pagar
                          join vorta_fin.transacao_titulo_pagar TRTP
                            on TRTP.id_transacao_titulo_pagar = PTA.id_transacao_titulo_pagar
                          left join vorta_fin.adiantamento_fornecedor ADF
                            on ADF.sequencial_titulo_pagar = TP.sequencial_titulo_pagar
                          left join (select VN.sequencial_titulo_pagar, sum(VN.valor_pago) valor_pago
                                       from vorta_mat.vencimentos_nota VN
                                      group by VN.sequencial_titulo_pagar) VNT
                            on VNT.sequencial_titulo_pagar = TP.sequencial_titulo_pagar
                          cross join vorta.config_vorta C
                         where TP.origem = 'A'
                           and TP.situacao_aprovacao <> 'R'
                           and TP.data_baixa <= :data_base
                           and TP.codigo_empresa = decode(:codigo_empresa, 0, TP.codigo_empresa, :codigo_empresa)
                           and not exists (select 1
                                             from vorta_fin.adiantamento_fornecedor AF
                                             join vorta_ven.adiantamento_viagem AV
                                               on AV.id_adiantamento_fornecedor = AF.id_adiantamento_fornecedor
                                            where AF.sequencial_titulo_pagar = TP.sequencial_titulo_pagar)
                           and not exists (select 1
                                             from vorta_fin.adiantamento_fornecedor AF
                                             join vorta_fin.adiantamento_resarcimento AR
                                               on AR.id_adiantamento_fornecedor = AF.id_adiantamento_fornecedor
                                            where AF.sequencial_titulo_pagar = TP.sequencial_titulo_pagar)
                         group by TP.sequencial_titulo_pagar, TP.numero_titulo, TP.data_baixa,
                                  FR.codigo_fornecedor, E.codigo_empresa, TP.codigo_indice, C.moeda_nacional,
                                  ADF.valor_adiantamento, TP.valor, TP.valor_fechamento_cambio,
                                  TP.data_emissao, TRTP.id_transacao_titulo_pagar, TRTP.data,
                                  VNT.valor_pago) PT
                 where PT.consumido <= PT.valor_adiantamento

                union all

                /* COMPENSADO COM OCORRENCIA: the advance occurrence of the company's parameters */
                select TP.sequencial_titulo_pagar, TP.numero_titulo, TP.data_baixa,
                       FR.codigo_fornecedor, E.codigo_empresa,
                       decode(TP.codigo_indice, C.moeda_nacional, TP.valor,
                              TP.valor * decode(TP.valor_fechamento_cambio, 0,
                                                vorta_fin.valor_indice(TP.codigo_indice, TP.data_emissao),
                                                TP.valor_fechamento_cambio)),
                       decode(TP.codigo_indice, C.moeda_nacional, TP.valor,
                              TP.valor * decode(TP.valor_fechamento_cambio, 0,
                                                vorta_fin.valor_indice(TP.codigo_indice, TP.data_emissao),
                                                TP.valor_fechamento_cambio))
                         - nvl(vorta_fin.pkg_titulo_pagar.ValorCompensacaoAdiantamento(TP.sequencial_titulo_pagar,
                                                                                      :data_base), 0)
                         - nvl((select sum(VN.valor_pago)
                                  from vorta_mat.vencimentos_nota VN
                                 where VN.sequencial_titulo_pagar = TP.sequencial_titulo_pagar), 0),
                       0,
                       TO_DATE(replace(HO.complemento, '.', NULL), 'DD/MM/YYYY')
                  from vorta_fin.titulo_pagar TP
                  join vorta_mat.fornecedor FR on FR.codigo_fornecedor = TP.codigo_fornecedor
                  join vorta_fis.empresa E on E.codigo_empresa = TP.codigo_empresa
                  join vorta_fin.parametros PR on PR.codigo_empresa = TP.codigo_empresa
                  join vorta_fin.historico_ocorrencia HO
                    on HO.sequencial_titulo_pagar = TP.sequencial_titulo_pagar
                   and HO.id_ocorrencia_pagar = PR.ocorrencia_adiantamento
                  cross join vorta.config_vorta C
                 where TP.origem = 'A'
                   and TP.situacao_aprovacao <> 'R'
                   and TP.data_baixa <= :data_base
                   and TP.codigo_empresa = decode(:codigo_empresa, 0, TP.codigo_empresa, :codigo_empresa)
                   and not exists (select 1
                                     from vorta_fin.adiantamento_fornecedor AF
                                     join vorta_ven.adiantamento_viagem AV
                                       on AV.id_adiantamento_fornecedor = AF.id_adiantamento_fornecedor
                                    where AF.sequencial_titulo_pagar = TP.sequencial_titulo_pagar)

                union all

                /* COMPENSADOS COM UMA NOTA: the advance title's own entry note, for titles that
                   settle no note due date */
                select TP.sequencial_titulo_pagar, TP.numero_titulo, TP.data_baixa,
                       FR.codigo_fornecedor, E.codigo_empresa,
                       decode(TP.codigo_indice, C.moeda_nacional, TP.valor,
                              TP.valor * decode(TP.valor_fechamento_cambio, 0,
                                                vorta_fin.valor_indice(TP.codigo_indice, TP.data_emissao),
                                                TP.valor_fechamento_cambio)),
                       CASE WHEN (NE.valor_total > TP.valor) THEN TP.valor ELSE NE.valor_total END,
                       0,
                       NE.data_emissao
                  from vorta_fin.titulo_pagar TP
                  join vorta_mat.fornecedor FR on FR.codigo_fornecedor = TP.codigo_fornecedor
                  join vorta_fis.empresa E on E.codigo_empresa = TP.codigo_empresa
                  join vorta_mat.nota_entrada NE on NE.sequencial_nota_entrada = TP.sequencial_nota_entrada
                  cross join vorta.config_vorta C
                 where TP.origem = 'A'
                   and TP.situacao_aprovacao <> 'R'
                   and TP.data_baixa <= :data_base
                   and TP.codigo_empresa = decode(:codigo_empresa, 0, TP.codigo_empresa, :codigo_empresa)
                   and TP.sequencial_nota_entrada is not null
                   and not exists (select 1 from vorta_mat.vencimentos_nota VN
                                    where VN.sequencial_titulo_pagar = TP.sequencial_titulo_pagar)
                   and not exists (select 1
                                     from vorta_fin.adiantamento_fornecedor AF
                                     join vorta_ven.adiantamento_viagem AV
                                       on AV.id_adiantamento_fornecedor = AF.id_adiantamento_fornecedor
                                    where AF.sequencial_titulo_pagar = TP.sequencial_titulo_pagar)

                union all

                /* the advance title itself with what the compensations of its advances consumed;
                   kept while advance and compensations differ, and only when nothing was
                   compensated or the advance was also paid back */
                select S6.sequencial_titulo_pagar, S6.numero_titulo, S6.data_baixa,
                       S6.codigo_fornecedor, S6.codigo_empresa, S6.valor_adiantamento,
                       S6.compensado, 0, S6.data_emissao
                  from (select TP.sequencial_titulo_pagar, TP.numero_titulo, TP.data_baixa, TP.data_emissao,
                               FR.codigo_fornecedor, E.codigo_empresa,
                               decode(TP.codigo_indice, C.moeda_nacional, TP.valor,
                                      TP.valor * decode(TP.valor_fechamento_cambio, 0,
                                                        vorta_fin.valor_indice(TP.codigo_indice, TP.data_emissao),
                                                        TP.valor_fechamento_cambio)) valor_adiantamento,
                               nvl((select sum(nvl(vorta_fin.pkg_titulo_pagar.ValorCompensacaoAdiantamento(
                                                       ADF.sequencial_titulo_pagar, :data_base), 0))
                                      from vorta_fin.adiantamento_fornecedor ADF
                                     where ADF.sequencial_titulo_pagar = TP.sequencial_titulo_pagar), 0) compensado,
                               nvl((select sum(ADF.valor_adiantamento)
                                      from vorta_fin.adiantamento_fornecedor ADF
                                     where ADF.sequencial_titulo_pagar = TP.sequencial_titulo_pagar), 0) total_adiantamento,
                               nvl((select sum(nvl(VN.valor_pago, 0))
                                           + sum(nvl(vorta_fin.pkg_titulo_pagar.ValorCompensacaoAdiantamento(
                                                         ADF.sequencial_titulo_pagar, :data_base), 0))
                                      from vorta_fin.adiantamento_fornecedor ADF
                                      left join vorta_mat.vencimentos_nota VN
                                        on VN.sequencial_titulo_pagar = ADF.sequencial_titulo_pagar
                                     where ADF.sequencial_titulo_pagar = TP.sequencial_titulo_pagar), 0) total_compensado,
                               case when exists (select 1
                                                   from vorta_fin.adiantamento_fornecedor AF
                                                   join vorta_fin.adiantamento_resarcimento AR
                                                     on AR.id_adiantamento_fornecedor = AF.id_adiantamento_fornecedor
                                                  where AF.sequencial_titulo_pagar = TP.sequencial_titulo_pagar)
                                    then 1 else 0 end ressarcido
                          from vorta_fin.titulo_pagar TP
                          join vorta_mat.fornecedor FR on FR.codigo_fornecedor = TP.codigo_fornecedor
                          join vorta_fis.empresa E on E.codigo_empresa = TP.codigo_empresa
                          cross join vorta.config_vorta C
                         where TP.origem = 'A'
                           and TP.situacao_aprovacao <> 'R'
                           and TP.data_baixa <= :data_base
                           and TP.codigo_empresa = decode(:codigo_empresa, 0, TP.codigo_empresa, :codigo_empresa)
                           and not exists (select 1
                                             from vorta_fin.adiantamento_fornecedor AF
                                             join vorta_ven.adiantamento_viagem AV
                                               on AV.id_adiantamento_fornecedor = AF.id_adiantamento_fornecedor
                                            where AF.sequencial_titulo_pagar = TP.sequencial_titulo_pagar)) S6
                 where decode(S6.total_adiantamento, 0, S6.valor_adiantamento, S6.total_adiantamento)
                         <> S6.total_compensado
                   and ((S6.compensado > 0 and S6.ressarcido = 1) or S6.compensado = 0)
               ) k
         group by k.codigo_fornecedor, k.codigo_empresa, k.sequencial_titulo_pagar, k.numero_titulo,
                  k.data_baixa, k.valor_adiantamento) adt
 where adt.compensado + adt.ressarcido < adt.valor_adiantamento

union all

/* 5. DEVOLUÇÕES DE COMPRAS: receivables from suppliers for goods sent back (titles of origin 'D'
      tied to a purchase-return note); they raise the result while printing as a deduction.
      One line always. */
select 1, 'ATIVO', 105, 'COMPENSAÇÕES', 'DC', 9999, 'DEVOLUÇÕES DE COMPRAS', null, null,
       -sum(dc.valor_aberto), sum(dc.valor_aberto)
  from (select t.origem, t.codigo_empenho,
               sum(vorta_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base)) valor_aberto
          from vorta_fin.titulo_receber t
          join vorta_fin.especie_titulo e on e.sequencial_especie_titulo = t.sequencial_especie_titulo
         where t.origem = 'D'
           and t.codigo_empresa = decode(:codigo_empresa, 0, t.codigo_empresa, :codigo_empresa)
           and ((t.data_baixa is null) or (t.data_baixa > :data_base))
           and t.data_emissao <= :data_base
           and exists (select 1
                         from vorta_fin.relacionamento_titulo_receber r
                         join vorta_mat.nota_devolucao d on d.sequencial_nota_saida = r.sequencial_nota_saida
                        where r.sequencial_titulo_receber = t.sequencial_titulo_receber)
         group by t.origem, t.codigo_empenho) dc

union all

/* 6. RECEBIMENTOS A REGULARIZAR: receipts of company 1 taken in the reference date's month, up
      to that date, but banked after it, and not tied to an unidentified credit. One line always. */
select 1, 'ATIVO', 105, 'COMPENSAÇÕES', 'B', 9998, 'RECEBIMENTOS A REGULARIZAR', null, null,
       sum(r.valor_liquido), sum(r.valor_liquido)
  from vorta_fin.recebimento_titulo r -- the month's receipts lead; each finds its title by key
  cross join vorta_fin.titulo_receber t
  join vorta_fin.especie_titulo et on et.sequencial_especie_titulo = t.sequencial_especie_titulo
  join vorta_fin.cliente c on c.codigo_cliente = t.codigo_cliente
  join vorta_fis.conta_contabil e on e.conta = t.codigo_empenho
  join vorta_fin.especie_cobranca es on es.id_especie_cobranca = t.id_especie_cobranca
  join vorta_fin.tipo_baixa tb on tb.codigo_tipo_baixa = r.codigo_tipo_baixa
  join vorta_fin.movimento_bancario m on m.sequencial_movimento_bancario = r.sequencial_movimento_bancario
  join vorta_fin.conta_corrente cc on cc.sequencial_conta_corrente = m.sequencial_conta_corrente
  left join vorta_fin.relacionamento_titulo_receber rt on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
  left join vorta_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
 where t.sequencial_titulo_receber = r.sequencial_titulo_receber
   and t.codigo_empresa = 1
   and t.origem in ('F', 'O')
   and nvl(ns.situacao, 'I') = 'I'
   and m.data > :data_base
   and r.data between trunc(:data_base, 'MM') and :data_base
   and not exists (select 1 from vorta_fin.credito_identificado ci
                    where ci.id_recebimento_titulo = r.id_recebimento_titulo)

union all

/* 7. EMPRESTIMOS A RECEBER: open receivables of loans granted (contract type 'CL'), per account;
      zero totals are left out */
select 1, 'ATIVO', 180, 'EMPRESTIMOS A RECEBER', er.origem, er.codigo_empenho, c.descricao, null, null,
       er.valor_aberto, er.valor_aberto
  from (select t.origem, t.codigo_empenho,
               sum(vorta_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base)) valor_aberto
          from vorta_fin.titulo_receber t
          join vorta_fin.especie_titulo e on e.sequencial_especie_titulo = t.sequencial_especie_titulo
          join vorta_fin.contrato ct on ct.id_contrato = t.id_contrato
          join vorta_fin.tipo_contrato tc on tc.id_tipo_contrato = ct.id_tipo_contrato
         where t.origem = 'T'
           and tc.tipo = 'CL'
           and t.codigo_empresa = :codigo_empresa
           and ((t.data_baixa is null) or (t.data_baixa > :data_base))
           and t.data_emissao <= :data_base
         group by t.origem, t.codigo_empenho) er
  left join vorta_fis.conta_contabil c on c.conta = er.codigo_empenho
 where er.valor_aberto <> 0

union all

/* 8. RENEGOCIACOES (TITULOS CONVERTIDOS): open receivables that replaced renegotiated ones;
      titles with nothing open count as nothing (their open value, worked out only for the titles
      the filters keep, is taken as null). One line always. */
select 1, 'ATIVO', 199, 'DIVERSOS', 'O', 9997, 'RENEGOCIACOES (TITULOS CONVERTIDOS)', null, null,
       sum(o.valor_aberto), sum(o.valor_aberto)
  from (select nullif(vorta_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base), 0) valor_aberto
          from vorta_fin.titulo_receber t
          join vorta_fin.especie_cobranca e on e.id_especie_cobranca = t.id_especie_cobranca
          left join vorta_fin.relacionamento_titulo_receber rt
            on rt.sequencial_titulo_receber = t.sequencial_titulo_receber
          left join vorta_mat.nota_saida ns on ns.sequencial_nota_saida = rt.sequencial_nota_saida
         where t.origem = 'O'
           and t.codigo_empresa = :codigo_empresa
           and ((t.data_baixa is null) or (t.data_baixa > :data_base))
           and t.data_emissao <= :data_base
           and nvl(ns.situacao, 'I') = 'I') o

union all

/* 9. DIVERSOS (receivable): open sundry receivables not tied to a purchase-return note, per
      account; zero totals are left out */
select 1, 'ATIVO', 199, 'DIVERSOS', dr.origem, dr.codigo_empenho, c.descricao, null, null,
       dr.valor_aberto, dr.valor_aberto
  from (select t.origem, t.codigo_empenho,
               sum(vorta_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, :data_base)) valor_aberto
          from vorta_fin.titulo_receber t
          join vorta_fin.especie_titulo e on e.sequencial_especie_titulo = t.sequencial_especie_titulo
         where t.origem = 'D'
           and t.codigo_empresa = :codigo_empresa
           and ((t.data_baixa is null) or (t.data_baixa > :data_base))
           and t.data_emissao <= :data_base
           and not exists (select 1
                             from vorta_fin.relacionamento_titulo_receber r
                             join vorta_mat.nota_devolucao d on d.sequencial_nota_saida = r.sequencial_nota_saida
                            where r.sequencial_titulo_receber = t.sequencial_titulo_receber)
         group by t.origem, t.codigo_empenho) dr
  left join vorta_fis.conta_contabil c on c.conta = dr.codigo_empenho
 where dr.valor_aberto <> 0

union all

/* 10. FORNECEDORES: open payables for goods, valued per cost split on account 57 */
select 2, 'PASSIVO', 201, 'FORNECEDORES', fo.origem, fo.conta, fo.descricao, null, null,
       sum(fo.valor), -sum(fo.valor)
  from (select tit.origem, cc.conta, cc.descricao,
               round(vorta_fin.pkg_titulo_pagar.valor_aberto(tit.sequencial_titulo_pagar, :data_base)
                     * (ctp.valor / tit.valor), 2) valor
          from vorta_fin.titulo_pagar tit
          left join vorta_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = tit.sequencial_titulo_pagar
          join vorta_fis.conta_contabil cc on cc.conta = ctp.codigo_empenho
          join vorta_ger.grupo_empenho ge on ge.codigo_grupo_empenho = cc.codigo_grupo_empenho
         where tit.origem = 'M'
           and tit.codigo_empresa = decode(:codigo_empresa, 0, tit.codigo_empresa, :codigo_empresa)
           and (tit.data_baixa > :data_base or tit.data_baixa is null)
           and tit.data_emissao <= :data_base
           and cc.conta = 57) fo
 group by fo.origem, fo.conta, fo.descricao

union all

/* 11. ADIANTAMENTO CLIENTES: client advances not identified by the date, less what was received,
       cashed or given back from their movement by then. One line always. */
select 2, 'PASSIVO', 202, 'ADIANTAMENTOS', 'AC', 1, 'ADIANTAMENTO CLIENTES', null, null,
       round(sum(ac.valor - ac.identificado), 2), -round(sum(ac.valor - ac.identificado), 2)
  from (select I.id_credito_indefinido, I.valor,
               nvl((select sum(R.valor_liquido)
                      from vorta_fin.recebimento_titulo R
                     where R.sequencial_movimento_bancario = M.sequencial_movimento_bancario
                       and R.data <= :data_base), 0)
               + nvl((select sum(H.valor_liquido)
                        from vorta_fin.movimento_cheque_pre H
                       where H.sequencial_movimento_bancario = M.sequencial_movimento_bancario
                         and M.data <= :data_base), 0)
               + nvl((select sum(MM.valor)
                        from vorta_fin.credito_identificado_devolucao D
                        join vorta_fin.movimento_bancario MM
                          on MM.sequencial_movimento_bancario = D.sequencial_movimento_bancario
                       where D.id_credito_indefinido = I.id_credito_indefinido
                         and MM.data <= :data_base), 0) identificado
          from vorta_fin.credito_indefinido I
          join vorta_fin.movimento_bancario M on M.sequencial_movimento_bancario = I.sequencial_movimento_bancario
          join vorta_fin.conta_corrente C on C.sequencial_conta_corrente = M.sequencial_conta_corrente
          join vorta_fin.agencia A on A.sequencial_agencia = C.sequencial_agencia
          join vorta_fis.empresa E on E.codigo_empresa = C.codigo_empresa
          left join vorta_fin.cliente CL on CL.codigo_cliente = I.codigo_cliente
         where I.tipo = 'A'
           and C.codigo_empresa = decode(:codigo_empresa, 0, C.codigo_empresa, :codigo_empresa)
           and M.data <= :data_base
           and ((I.data_identificacao is null and I.usuario_estorno is null)
                or I.data_identificacao > :data_base)) ac

union all

/* 12. CREDITOS NÃO IDENTIFICADOS: credits on bank movements not yet identified by the date
       (identification events: receipts, pre-dated cheques, returns, pending; credits received by
       mistake while pending or once given back); reversed credits and credits fully identified
       drop out. One line always. */
select 2, 'PASSIVO', 202, 'ADIANTAMENTOS', 'CI', 2, 'CREDITOS NÃO IDENTIFICADOS', null, null,
       round(sum(ci.restante), 2), -round(sum(ci.restante), 2)
  from (select ev.codigo_empresa, ev.id_credito_indefinido, ev.sequencial_movimento_bancario, ev.data,
               ev.codigo_banco, ev.numero_conta, ev.documento, ev.valor, ev.estornado,
               ev.valor - sum(ev.identificado) restante
          from (
                /* Titulo */
                select CC.codigo_empresa, C.id_credito_indefinido, M.sequencial_movimento_bancario, M.data,
                       A.codigo_banco, CC.numero_conta, C.documento, C.valor,
                       decode(C.usuario_estorno, null, 0, 1) estornado,
                       nvl(r.valor_liquido, 0) identificado
                  from vorta_fin.credito_indefinido C
                  join vorta_fin.movimento_bancario M on M.sequencial_movimento_bancario = C.sequencial_movimento_bancario
                  join vorta_fin.conta_corrente CC on CC.sequencial_conta_corrente = M.sequencial_conta_corrente
                  join vorta_fin.agencia A on A.sequencial_agencia = CC.sequencial_agencia
                  left join vorta_fin.credito_identificado CI on CI.id_credito_indefinido = C.id_credito_indefinido
                  left join vorta_fin.recebimento_titulo r on r.id_recebimento_titulo = CI.id_recebimento_titulo
                 where C.tipo = 'I'
                   and CC.codigo_empresa = decode(:codigo_empresa, 0, CC.codigo_empresa, :codigo_empresa)
                   and M.data <= :data_base
                   and nvl(r.data, :data_base) <= :data_base

                union all

                /* Cheque */
                select CC.codigo_empresa, C.id_credito_indefinido, M.sequencial_movimento_bancario, M.data,
                       A.codigo_banco, CC.numero_conta, C.documento, C.valor,
                       decode(C.usuario_estorno, null, 0, 1),
                       h.valor_liquido
                  from vorta_fin.credito_indefinido C
                  join vorta_fin.movimento_bancario M on M.sequencial_movimento_bancario = C.sequencial_movimento_bancario
                  join vorta_fin.conta_corrente CC on CC.sequencial_conta_corrente = M.sequencial_conta_corrente
                  join vorta_fin.agencia A on A.sequencial_agencia = CC.sequencial_agencia
                  join vorta_fin.movimento_cheque_pre h on h.sequencial_movimento_bancario = M.sequencial_movimento_bancario
                 where C.tipo = 'I'
                   and CC.codigo_empresa = decode(:codigo_empresa, 0, CC.codigo_empresa, :codigo_empresa)
                   and M.data <= :data_base
                   and h.data <= :data_base

                union all

                /* Devolucao */
                select CC.codigo_empresa, C.id_credito_indefinido, M.sequencial_movimento_bancario, M.data,
                       A.codigo_banco, CC.numero_conta, C.documento, C.valor,
                       decode(C.usuario_estorno, null, 0, 1),
                       x.valor
                  from vorta_fin.credito_indefinido C
                  join vorta_fin.movimento_bancario M on M.sequencial_movimento_bancario = C.sequencial_movimento_bancario
                  join vorta_fin.conta_corrente CC on CC.sequencial_conta_corrente = M.sequencial_conta_corrente
                  join vorta_fin.agencia A on A.sequencial_agencia = CC.sequencial_agencia
                  join vorta_fin.credito_identificado_devolucao d on d.id_credito_indefinido = C.id_credito_indefinido
                  join vorta_fin.movimento_bancario x on x.sequencial_movimento_bancario = d.sequencial_movimento_bancario
                 where C.tipo = 'I'
                   and CC.codigo_empresa = decode(:codigo_empresa, 0, CC.codigo_empresa, :codigo_empresa)
                   and M.data <= :data_base
                   and x.data <= :data_base

                union all

                /* Pendente */
                select CC.codigo_empresa, C.id_credito_indefinido, M.sequencial_movimento_bancario, M.data,
                       A.codigo_banco, CC.numero_conta, C.documento, C.valor,
                       decode(C.usuario_estorno, null, 0, 1),
                       0
                  from vorta_fin.credito_indefinido C
                  join vorta_fin.movimento_bancario M on M.sequencial_movimento_bancario = C.sequencial_movimento_bancario
                  join vorta_fin.conta_corrente CC on CC.sequencial_conta_corrente = M.sequencial_conta_corrente
                  join vorta_fin.agencia A on A.sequencial_agencia = CC.sequencial_agencia
                 where C.tipo = 'I'
                   and CC.codigo_empresa = decode(:codigo_empresa, 0, CC.codigo_empresa, :codigo_empresa)
                   and M.data <= :data_base
                   and not exists (select 1 from vorta_fin.recebimento_titulo r
                                    where r.sequencial_movimento_bancario = M.sequencial_movimento_bancario
                                      and r.data <= :data_base)
                   and not exists (select 1 from vorta_fin.movimento_cheque_pre h
                                    where h.sequencial_movimento_bancario = M.sequencial_movimento_bancario
                                      and h.data <= :data_base)
                   and not exists (select 1
                                     from vorta_fin.credito_identificado_devolucao d
                                     join vorta_fin.movimento_bancario x
                                       on x.sequencial_movimento_bancario = d.sequencial_movimento_bancario
                                    where d.id_credito_indefinido = C.id_credito_indefinido
                                      and x.data <= :data_base)

                union all

                /* Pendente Indevido */
                select CC.codigo_empresa, C.id_credito_indefinido, M.sequencial_movimento_bancario, M.data,
                       A.codigo_banco, CC.numero_conta, C.documento, C.valor,
                       decode(C.usuario_estorno, null, 0, 1),
                       0
                  from vorta_fin.credito_indefinido C
                  join vorta_fin.movimento_bancario M on M.sequencial_movimento_bancario = C.sequencial_movimento_bancario
                  join vorta_fin.conta_corrente CC on CC.sequencial_conta_corrente = M.sequencial_conta_corrente
                  join vorta_fin.agencia A on A.sequencial_agencia = CC.sequencial_agencia
                 where C.tipo = 'V'
                   and CC.codigo_empresa = decode(:codigo_empresa, 0, CC.codigo_empresa, :codigo_empresa)
                   and M.data <= :data_base
                   and (C.data_devolucao is null or C.data_devolucao >= :data_base)

                union all

                /* Devolucao Indevido */
                select CC.codigo_empresa, C.id_credito_indefinido, M.sequencial_movimento_bancario, M.data,
                       A.codigo_banco, CC.numero_conta, C.documento, C.valor,
                       decode(C.usuario_estorno, null, 0, 1),
                       C.valor
                  from vorta_fin.credito_indefinido C
                  join vorta_fin.movimento_bancario M on M.sequencial_movimento_bancario = C.sequencial_movimento_bancario
                  join vorta_fin.conta_corrente CC on CC.sequencial_conta_corrente = M.sequencial_conta_corrente
                  join vorta_fin.agencia A on A.sequencial_agencia = CC.sequencial_agencia
                 where C.tipo = 'V'
                   and CC.codigo_empresa = decode(:codigo_empresa, 0, CC.codigo_empresa, :codigo_empresa)
                   and C.data_devolucao <= :data_base
               ) ev
         group by ev.codigo_empresa, ev.id_credito_indefinido, ev.sequencial_movimento_bancario, ev.data,
                  ev.codigo_banco, ev.numero_conta, ev.documento, ev.valor, ev.estornado) ci
 where ci.restante > 0
   and ci.estornado = 0

union all

/* 13. DEVOLUCOES DE VENDAS: client returns of company 1 not yet settled by the date: the return
       notes, less rebate instructions, plus reversed instructions, less what was compensated
       against or paid out on payables tied to the returned notes. One line always, 0 when nothing
       qualifies. */
select 2, 'PASSIVO', 203, 'COMPENSAÇÕES', 'DV', 1, 'DEVOLUCOES DE VENDAS', null, null,
       round(nvl(sum(dv.valor_devolucao), 0) - nvl(sum(dv.instrucao_devolucao), 0) + nvl(sum(dv.instrucao_estorno), 0)
             - nvl(sum(dv.compensado), 0) - nvl(sum(dv.ressarcido), 0), 2),
       -round(nvl(sum(dv.valor_devolucao), 0) - nvl(sum(dv.instrucao_devolucao), 0) + nvl(sum(dv.instrucao_estorno), 0)
              - nvl(sum(dv.compensado), 0) - nvl(sum(dv.ressarcido), 0), 2)
  from (
        /* return notes */
        select ne.valor_total valor_devolucao, null instrucao_devolucao, null instrucao_estorno,
               null compensado, null ressarcido
          from vorta_ven.boletim_ocorrencia_dev b
          join vorta_fin.cliente c on c.codigo_cliente = b.codigo_cliente
          join vorta_mat.nota_entrada ne on b.sequencial_nota_entrada = ne.sequencial_nota_entrada
         where ne.data_entrada <= :data_base
           and ne.codigo_empresa = 1

        union all

        /* CONTRA PARTIDA - INSTRUCAO ABATIMENTO (DENTRO DO PERIODO) */
        select null, to_number(i.complemento), null, null, null
          from vorta_fin.instrucao_titulo i
          join vorta_ven.boletim_ocorrencia_dev b on b.id_boletim_ocorrencia_dev = i.id_boletim_ocorrencia_dev
          join vorta_fin.instrucao_cobranca ic on ic.codigo_instrucao_cobranca = i.codigo_instrucao_cobranca
          join vorta_mat.nota_entrada ne on b.sequencial_nota_entrada = ne.sequencial_nota_entrada
         where ic.tipo_modificacao = 'A'
           and i.data <= :data_base
           and ne.codigo_empresa = 1

        union all

        /* CONTRA PARTIDA - INSTRUCAO ESTORNO */
        select null, null, to_number(i.complemento), null, null
          from vorta_fin.instrucao_titulo i
          join vorta_ven.boletim_ocorrencia_dev b on b.id_boletim_ocorrencia_dev = i.id_boletim_ocorrencia_dev
          join vorta_fin.instrucao_cobranca ic on ic.codigo_instrucao_cobranca = i.codigo_instrucao_cobranca
          join vorta_mat.nota_entrada ne on b.sequencial_nota_entrada = ne.sequencial_nota_entrada
         where ic.tipo_modificacao = 'S'
           and i.data <= :data_base
           and ne.codigo_empresa = 1

        union all

        /* CONTRA PARTIDA - TITULOS A PAGAR (COMPENSADO) */
        select null, null, null, p.valor_bruto, null
          from (select distinct trp.sequencial_nota_entrada, tpe.id_pagamento_fatura
                  from vorta_fin.transacao_receber_pagar trp
                  join vorta_fin.transacao_pagar_efetuada tpe
                    on tpe.id_transacao_pagamento = trp.id_transacao_pagamento) tr
          join vorta_fin.pagamento_fatura p on p.id_pagamento_fatura = tr.id_pagamento_fatura
          join vorta_mat.nota_entrada ne on ne.sequencial_nota_entrada = tr.sequencial_nota_entrada
          join vorta_fin.cliente c on c.codigo_cliente = ne.codigo_cliente
         where p.data <= :data_base
           and exists (select 1 from vorta_ven.boletim_ocorrencia_dev b
                        where b.sequencial_nota_entrada = ne.sequencial_nota_entrada)

        union all

        /* CONTRA PARTIDA - TITULOS A PAGAR (RESSARCIDO) */
        select null, null, null, null, p.valor_bruto
          from vorta_fin.pagamento_titulo p
          join vorta_fin.titulo_pagar t on t.sequencial_titulo_pagar = p.sequencial_titulo_pagar
          join vorta_mat.vencimentos_nota vn on vn.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          join vorta_mat.nota_entrada ne on ne.sequencial_nota_entrada = vn.sequencial_nota_entrada
          join vorta_fin.cliente c on c.codigo_cliente = ne.codigo_cliente
         where p.data <= :data_base
           and exists (select 1 from vorta_ven.boletim_ocorrencia_dev b
                        where b.sequencial_nota_entrada = ne.sequencial_nota_entrada)
       ) dv

union all

/* 14. EMPRESTIMOS A PAGAR: open payables of loans taken (contract type 'FO'), valued per cost
       split on liability expense groups, per account */
select 2, 'PASSIVO', 280, 'EMPRESTIMOS A PAGAR', ep.origem, ep.conta, ep.descricao, null, null,
       sum(ep.valor), -sum(ep.valor)
  from (select t.origem, cc.conta, cc.descricao,
               round(vorta_fin.pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, :data_base)
                     * (ctp.valor / t.valor), 2) valor
          from vorta_fin.titulo_pagar t
          join vorta_fin.contrato ct on ct.id_contrato = t.id_contrato
          join vorta_fin.tipo_contrato tc on tc.id_tipo_contrato = ct.id_tipo_contrato
          left join vorta_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          left join vorta_ger.empenho e on e.codigo_empenho = ctp.codigo_empenho
          left join vorta_ger.grupo_empenho ge on ge.codigo_grupo_empenho = e.codigo_grupo_empenho
          left join vorta_fis.conta_contabil cc on cc.codigo_conta_contabil = e.codigo_conta_contabil
         where t.origem = 'T'
           and t.codigo_empresa = :codigo_empresa
           and tc.tipo = 'FO'
           and nvl(ge.tipo, 'R') = 'P'
           and (t.data_baixa > :data_base or t.data_baixa is null)
           and t.data_emissao <= :data_base) ep
 group by ep.origem, ep.conta, ep.descricao

union all

/* 15. DIVERSOS (payable): open sundry payables valued per cost split on liability expense groups,
       per account */
select 2, 'PASSIVO', 299, 'DIVERSOS', dp.origem, dp.conta, dp.descricao, null, null,
       sum(dp.valor), -sum(dp.valor)
  from (select t.origem, cc.conta, cc.descricao,
               round(vorta_fin.pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, :data_base)
                     * (ctp.valor / t.valor), 2) valor
          from vorta_fin.titulo_pagar t
          left join vorta_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          left join vorta_ger.empenho e on e.codigo_empenho = ctp.codigo_empenho
          left join vorta_ger.grupo_empenho ge on ge.codigo_grupo_empenho = e.codigo_grupo_empenho
          left join vorta_fis.conta_contabil cc on cc.codigo_conta_contabil = e.codigo_conta_contabil
         where t.origem = 'D'
           and t.codigo_empresa = :codigo_empresa
           and nvl(ge.tipo, 'R') = 'P'
           and (t.data_baixa > :data_base or t.data_baixa is null)
           and t.data_emissao <= :data_base) dp
 group by dp.origem, dp.conta, dp.descricao

union all

/* 16. RENEGOCIACOES (TITULOS CONVERTIDOS), payable: open renegotiated payables valued per cost
       split, one line per account under the one subgroup 9996 */
select 2, 'PASSIVO', 299, 'DIVERSOS', op.origem, 9996, 'RENEGOCIACOES (TITULOS CONVERTIDOS)', null, null,
       sum(op.valor), -sum(op.valor)
  from (select t.origem, cc.conta, cc.descricao,
               round(vorta_fin.pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, :data_base)
                     * (ctp.valor / t.valor), 2) valor
          from vorta_fin.titulo_pagar t
          left join vorta_fin.custo_titulo_pagar ctp on ctp.sequencial_titulo_pagar = t.sequencial_titulo_pagar
          left join vorta_ger.empenho e on e.codigo_empenho = ctp.codigo_empenho
          left join vorta_ger.grupo_empenho ge on ge.codigo_grupo_empenho = e.codigo_grupo_empenho
          left join vorta_fis.conta_contabil cc on cc.codigo_conta_contabil = e.codigo_conta_contabil
         where t.origem = 'O'
           and t.codigo_empresa = :codigo_empresa
           and (t.data_baixa > :data_base or t.data_baixa is null)
           and t.data_emissao <= :data_base) op
 group by op.origem, op.conta, op.descricao

union all

/* 17. RESULTADO DO PERIODO: balance of bank account 66, the period's profit and loss, printed
       even when zero */
select 2, 'PASSIVO', 900, 'RESULTADO DO PERIODO', 'B', b.codigo_banco, c.nome,
       c.numero_conta || decode(c.digito, null, null, '-') || c.digito, b.nome,
       round(vorta_fin.saldo_anterior(c.sequencial_conta_corrente, :data_base)
             - nvl(s.valor_debito, 0) + nvl(s.valor_credito, 0), 2),
       -round(vorta_fin.saldo_anterior(c.sequencial_conta_corrente, :data_base)
              - nvl(s.valor_debito, 0) + nvl(s.valor_credito, 0), 2)
  from vorta_fin.conta_corrente c
  join vorta_fin.agencia a on c.sequencial_agencia = a.sequencial_agencia
  join vorta_fin.banco b on a.codigo_banco = b.codigo_banco
  left join (select s.sequencial_conta_corrente,
                    sum(s.valor_debito) valor_debito, sum(s.valor_credito) valor_credito
               from vorta_fin.saldo_conta s
              where s.sequencial_conta_corrente > 0
                and s.data = :data_base
              group by s.sequencial_conta_corrente) s
    on s.sequencial_conta_corrente = c.sequencial_conta_corrente
 where c.ativa = 'S'
   and c.incide_fluxo = 1
   and c.codigo_empresa = decode(:codigo_empresa, 0, c.codigo_empresa, :codigo_empresa)
   and c.sequencial_conta_corrente = 66

union all

/* 18. RESULTADO DO PERIODO: each movement of bank account 76 (result adjustments) up to the date,
       credits positive and debits negative, with its complement as text */
select 2, 'PASSIVO', 900, 'RESULTADO DO PERIODO', 'B', null, m.complemento, null, null,
       decode(e.tipo, 'C', m.valor, m.valor * -1),
       -decode(e.tipo, 'C', m.valor, m.valor * -1)
  from vorta_fin.movimento_bancario m
  join vorta_fin.especie_movimento e on e.codigo_especie_movimento = m.codigo_especie_movimento
  join vorta_fin.conta_corrente c on c.sequencial_conta_corrente = m.sequencial_conta_corrente
 where c.sequencial_conta_corrente = 76
   and c.ativa = 'S'
   and c.incide_fluxo = 1
   and c.codigo_empresa = decode(:codigo_empresa, 0, c.codigo_empresa, :codigo_empresa)
   and m.data <= :data_base

       ) x
 order by x.codigo_grupo, x.codigo_subgrupo nulls last, x.detalhes_1 nulls last,
          x.descricao_subgrupo nulls last, x.origem nulls last, x.saldo nulls last
