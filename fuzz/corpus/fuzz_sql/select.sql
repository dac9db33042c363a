select r.codigo_empresa, nvl(sum(r.valor), 0) total from VORTA_FIN.TITULO_RECEBER r
 left outer join VORTA_FIS.EMPRESA e on e.codigo_empresa = r.codigo_empresa
 where r.data_emissao between :DataIni and :DataFim and r.historico like 'ab%' -- titles
 group by r.codigo_empresa order by 2 desc nulls last