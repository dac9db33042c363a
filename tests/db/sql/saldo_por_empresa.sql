/* SALDOS POR EMPRESA */
select m.codigo_empresa,
       sum(m.valor) valor
  from vorta_fin.movimento m
 where m.codigo_empresa = decode(:codigo_empresa, 0, m.codigo_empresa, :codigo_empresa)
   and m.data <= :data_base
 group by m.codigo_empresa
 order by m.codigo_empresa;
