-- Q_Empresa: the companies the user may see, for the company lookups of the statement forms.
-- RAZAO_SOCIAL is the text the lookup shows: the two-digit code in brackets, then the legal name.
select empresa.codigo_empresa,
       '(' || to_char(empresa.codigo_empresa, 'FM00') || ') ' || empresa.razao_social razao_social,
       empresa.razao_social descricao
  from vorta_fis.empresa
 where vorta.permissao_empresa(empresa.codigo_empresa) = 1
 order by empresa.codigo_empresa
