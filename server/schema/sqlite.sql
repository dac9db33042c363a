-- Reference database of the financial report module, SQLite dialect.
--
-- Conventions:
--  * ERP schema-qualified objects keep their lower-case dotted Oracle names as quoted identifiers.
--  * DATE columns hold REAL Julian day numbers (midnight has fraction .5); the declared type DATE
--    tells a date column apart from a plain number.
--  * Money, quantities and weights are REAL; codes and keys are INTEGER.
--  * Every column that the report statements do not read is nullable or has a default, so that loaders
--    and fixtures may insert rows naming only the columns they need.
--  * The per-connection session table "vorta.vorta_session" is not created here: every connection gets
--    its own TEMP table of that name when the server objects are installed on it.

-- ---------------------------------------------------------------------------------------------------
-- vorta: one-row tables, configuration, users, permissions, role, error messages
-- ---------------------------------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS dual (dummy TEXT NOT NULL DEFAULT 'X');
CREATE TABLE IF NOT EXISTS "vorta.dual" (dummy TEXT NOT NULL DEFAULT 'X');

CREATE TABLE IF NOT EXISTS "vorta.config_vorta" (
    id_config       INTEGER PRIMARY KEY,
    moeda_nacional  INTEGER                 -- index code of the national currency
);

-- Database users (SQLite has no logins): salted PBKDF2-HMAC-SHA256 password hashes, never clear text.
CREATE TABLE IF NOT EXISTS "vorta.usuario" (
    usuario     TEXT PRIMARY KEY COLLATE NOCASE,  -- logon name, stored upper-case
    salt        TEXT NOT NULL,                    -- hex
    hash        TEXT NOT NULL,                    -- hex
    iteracoes   INTEGER NOT NULL,
    ativo       INTEGER NOT NULL DEFAULT 1,
    nome        TEXT
);

-- Companies a database user may see (vorta.permissao_empresa).
CREATE TABLE IF NOT EXISTS "vorta.usuario_empresa" (
    usuario         TEXT NOT NULL COLLATE NOCASE REFERENCES "vorta.usuario"(usuario) ON DELETE CASCADE,
    codigo_empresa  INTEGER NOT NULL,
    PRIMARY KEY (usuario, codigo_empresa)
);

-- Database roles with their salted password hash (SET ROLE ... IDENTIFIED BY ...).
CREATE TABLE IF NOT EXISTS "vorta.papel" (
    papel       TEXT PRIMARY KEY COLLATE NOCASE,
    salt        TEXT NOT NULL,
    hash        TEXT NOT NULL,
    iteracoes   INTEGER NOT NULL
);

-- Portuguese messages for raw engine errors (vorta.pkg_erro.mensagem_erro): the first row, by
-- prioridade then id, whose padrao occurs in the raw text (case-insensitive) gives the message.
CREATE TABLE IF NOT EXISTS "vorta.mensagem_erro" (
    id_mensagem_erro INTEGER PRIMARY KEY,
    padrao           TEXT NOT NULL,
    mensagem         TEXT NOT NULL,
    prioridade       INTEGER NOT NULL DEFAULT 100
);

-- ---------------------------------------------------------------------------------------------------
-- vorta_fis: companies, accounting accounts, posting inconsistencies
-- ---------------------------------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS "vorta_fis.empresa" (
    codigo_empresa  INTEGER PRIMARY KEY,
    razao_social    TEXT NOT NULL,
    nome_fantasia   TEXT,
    cnpj            TEXT,
    logotipo        BLOB                    -- Windows bitmap file, may be null
);

CREATE TABLE IF NOT EXISTS "vorta_fis.conta_contabil" (
    codigo_conta_contabil INTEGER PRIMARY KEY,
    conta                 INTEGER NOT NULL UNIQUE,   -- account code (the codigo_empenho of titles)
    descricao             TEXT,
    codigo_grupo_empenho  INTEGER
);

CREATE TABLE IF NOT EXISTS "vorta_fis.inconsistencia_contabilizacao" (
    id_inconsistencia INTEGER PRIMARY KEY,
    codigo_empresa    INTEGER,
    data              DATE,
    chave             INTEGER,
    especie           TEXT,
    documento         TEXT,
    descricao_erro    TEXT
);

-- ---------------------------------------------------------------------------------------------------
-- vorta_ger: cost objects, expense groups and expenses
-- ---------------------------------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS "vorta_ger.objeto_custo" (
    codigo_objeto_custo INTEGER PRIMARY KEY,
    descricao           TEXT
);

CREATE TABLE IF NOT EXISTS "vorta_ger.grupo_empenho" (
    codigo_grupo_empenho INTEGER PRIMARY KEY,
    descricao            TEXT,
    tipo                 TEXT                 -- 'P' liability group, 'R' result group
);

CREATE TABLE IF NOT EXISTS "vorta_ger.empenho" (
    codigo_empenho        INTEGER PRIMARY KEY,
    descricao             TEXT,
    codigo_grupo_empenho  INTEGER REFERENCES "vorta_ger.grupo_empenho"(codigo_grupo_empenho),
    codigo_conta_contabil INTEGER REFERENCES "vorta_fis.conta_contabil"(codigo_conta_contabil)
);

-- ---------------------------------------------------------------------------------------------------
-- vorta_mat: materials, warehouses, stock, entry and exit notes, suppliers
-- ---------------------------------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS "vorta_mat.familia" (
    codigo_familia  INTEGER PRIMARY KEY,
    nome            TEXT
);

CREATE TABLE IF NOT EXISTS "vorta_mat.grupo" (
    codigo_familia  INTEGER NOT NULL REFERENCES "vorta_mat.familia"(codigo_familia),
    codigo_grupo    INTEGER NOT NULL,
    nome            TEXT,
    PRIMARY KEY (codigo_familia, codigo_grupo)
);

CREATE TABLE IF NOT EXISTS "vorta_mat.material" (
    codigo_material   INTEGER PRIMARY KEY,
    descricao         TEXT,
    codigo_familia    INTEGER,
    codigo_grupo      INTEGER,
    tipo_material     TEXT NOT NULL DEFAULT 'P',     -- 'P' product for resale
    aplicacao_direta  INTEGER NOT NULL DEFAULT 0,    -- 1: consumed directly, not stocked
    unidade_estoque   TEXT NOT NULL DEFAULT 'KG',    -- stock unit (weights are in this unit)
    codigo_objeto_custo INTEGER
);
CREATE INDEX IF NOT EXISTS "ix_vorta_mat.material_grupo" ON "vorta_mat.material"(codigo_familia, codigo_grupo);

-- Unit conversion to a material's stock unit: quantity_in_stock_unit = quantity * fator.
-- A row with a null codigo_material applies to every material.
CREATE TABLE IF NOT EXISTS "vorta_mat.conversao_unidade" (
    id_conversao    INTEGER PRIMARY KEY,
    codigo_material INTEGER REFERENCES "vorta_mat.material"(codigo_material),
    unidade         TEXT NOT NULL COLLATE NOCASE,
    fator           REAL NOT NULL,
    UNIQUE (codigo_material, unidade)
);

CREATE TABLE IF NOT EXISTS "vorta_mat.almoxarifado" (
    codigo_almoxarifado INTEGER PRIMARY KEY,
    codigo_empresa      INTEGER NOT NULL REFERENCES "vorta_fis.empresa"(codigo_empresa),
    nome                TEXT
);

-- Stock record: the materials a warehouse keeps.
CREATE TABLE IF NOT EXISTS "vorta_mat.estoque" (
    codigo_almoxarifado INTEGER NOT NULL REFERENCES "vorta_mat.almoxarifado"(codigo_almoxarifado),
    codigo_material     INTEGER NOT NULL REFERENCES "vorta_mat.material"(codigo_material),
    estoque_minimo      REAL,
    PRIMARY KEY (codigo_almoxarifado, codigo_material)
);
CREATE INDEX IF NOT EXISTS "ix_vorta_mat.estoque_material" ON "vorta_mat.estoque"(codigo_material);

-- Stock-movement ledger: every entry ('E') and exit ('S') of a material in a warehouse.
-- quantidade in counting units, peso in the material's stock unit, valor the total cost of an entry.
CREATE TABLE IF NOT EXISTS "vorta_mat.movimento_estoque" (
    id_movimento_estoque INTEGER PRIMARY KEY,
    codigo_empresa       INTEGER NOT NULL,
    codigo_almoxarifado  INTEGER NOT NULL REFERENCES "vorta_mat.almoxarifado"(codigo_almoxarifado),
    codigo_material      INTEGER NOT NULL REFERENCES "vorta_mat.material"(codigo_material),
    data                 DATE NOT NULL,
    tipo                 TEXT NOT NULL CHECK (tipo IN ('E', 'S')),
    quantidade           REAL NOT NULL DEFAULT 0,
    peso                 REAL NOT NULL DEFAULT 0,
    valor                REAL NOT NULL DEFAULT 0,
    documento            TEXT
);
-- The stock routines read a material's movements up to a date from these two indexes alone (no row of
-- the table is fetched): the warehouse stock (weight and quantity) and the company's average cost, in
-- the order of date and id. They replace the narrower (material, warehouse, date) and
-- (material, company, date) indexes of earlier databases.
DROP INDEX IF EXISTS "ix_vorta_mat.movimento_estoque_alm";
DROP INDEX IF EXISTS "ix_vorta_mat.movimento_estoque_emp";
CREATE INDEX IF NOT EXISTS "ix_vorta_mat.movimento_estoque_alm_saldo" ON "vorta_mat.movimento_estoque"(codigo_material, codigo_almoxarifado, data, tipo, peso, quantidade, codigo_empresa);
CREATE INDEX IF NOT EXISTS "ix_vorta_mat.movimento_estoque_emp_custo" ON "vorta_mat.movimento_estoque"(codigo_material, codigo_empresa, data, id_movimento_estoque, tipo, peso, valor);

CREATE TABLE IF NOT EXISTS "vorta_mat.fornecedor" (
    codigo_fornecedor INTEGER PRIMARY KEY,
    razao_social      TEXT,
    cnpj              TEXT
);

CREATE TABLE IF NOT EXISTS "vorta_mat.categoria_nota_entrada" (
    sequencial_categoria_entrada INTEGER PRIMARY KEY,
    descricao                    TEXT
);

CREATE TABLE IF NOT EXISTS "vorta_mat.nota_entrada" (
    sequencial_nota_entrada      INTEGER PRIMARY KEY,
    codigo_empresa               INTEGER NOT NULL,
    sequencial_categoria_entrada INTEGER REFERENCES "vorta_mat.categoria_nota_entrada"(sequencial_categoria_entrada),
    codigo_fornecedor            INTEGER,
    codigo_cliente               INTEGER,
    numero_nota                  INTEGER,
    situacao                     TEXT NOT NULL DEFAULT 'F',   -- 'F' closed
    data_emissao                 DATE,
    data_entrada                 DATE,
    valor_total                  REAL NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS "ix_vorta_mat.nota_entrada_emp_data" ON "vorta_mat.nota_entrada"(codigo_empresa, data_entrada);

CREATE TABLE IF NOT EXISTS "vorta_mat.item_entrada" (
    sequencial_item_entrada INTEGER PRIMARY KEY,
    sequencial_nota_entrada INTEGER NOT NULL REFERENCES "vorta_mat.nota_entrada"(sequencial_nota_entrada),
    codigo_material         INTEGER NOT NULL REFERENCES "vorta_mat.material"(codigo_material),
    quantidade              REAL NOT NULL DEFAULT 0,
    unidade_entrada         TEXT,
    valor_mercadoria        REAL,
    valor_ipi               REAL,
    valor_icms_st           REAL,
    valor_frete             REAL,
    despesas_acessorias     REAL,
    desconto_nota           REAL
);
CREATE INDEX IF NOT EXISTS "ix_vorta_mat.item_entrada_nota" ON "vorta_mat.item_entrada"(sequencial_nota_entrada);

CREATE TABLE IF NOT EXISTS "vorta_mat.nota_saida" (
    sequencial_nota_saida INTEGER PRIMARY KEY,
    codigo_empresa        INTEGER,
    nota_saida            INTEGER,                  -- the note's number
    situacao              TEXT NOT NULL DEFAULT 'I', -- 'I' issued
    id_nota_fiscal        INTEGER,
    codigo_cliente        INTEGER,
    data_emissao          DATE,
    valor_total           REAL NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS "ix_vorta_mat.nota_saida_data" ON "vorta_mat.nota_saida"(data_emissao);

-- Purchase-return notes: an exit note sending goods back to a supplier.
CREATE TABLE IF NOT EXISTS "vorta_mat.nota_devolucao" (
    sequencial_nota_devolucao INTEGER PRIMARY KEY,
    sequencial_nota_saida     INTEGER NOT NULL REFERENCES "vorta_mat.nota_saida"(sequencial_nota_saida),
    sequencial_nota_entrada   INTEGER,
    codigo_fornecedor         INTEGER
);
CREATE INDEX IF NOT EXISTS "ix_vorta_mat.nota_devolucao_ns" ON "vorta_mat.nota_devolucao"(sequencial_nota_saida);

-- Return notes used to rebate an invoice payment.
CREATE TABLE IF NOT EXISTS "vorta_mat.nota_devolucao_abatimento" (
    id_nota_devolucao_abatimento INTEGER PRIMARY KEY,
    sequencial_nota_devolucao    INTEGER,
    id_pagamento_fatura          INTEGER,
    valor                        REAL
);
CREATE INDEX IF NOT EXISTS "ix_vorta_mat.nota_devolucao_abatimento_pf" ON "vorta_mat.nota_devolucao_abatimento"(id_pagamento_fatura);

-- Due dates of entry notes; sequencial_titulo_pagar is the payable title that settles the due date
-- (an advance title when the note is compensated against an advance).
CREATE TABLE IF NOT EXISTS "vorta_mat.vencimentos_nota" (
    id_vencimento_nota      INTEGER PRIMARY KEY,
    sequencial_nota_entrada INTEGER REFERENCES "vorta_mat.nota_entrada"(sequencial_nota_entrada),
    sequencial_titulo_pagar INTEGER,
    data_vencimento         DATE,
    valor                   REAL,
    valor_pago              REAL
);
CREATE INDEX IF NOT EXISTS "ix_vorta_mat.vencimentos_nota_tit" ON "vorta_mat.vencimentos_nota"(sequencial_titulo_pagar);
CREATE INDEX IF NOT EXISTS "ix_vorta_mat.vencimentos_nota_nota" ON "vorta_mat.vencimentos_nota"(sequencial_nota_entrada);

-- ---------------------------------------------------------------------------------------------------
-- vorta_ven, vorta_nfe: products, sales returns, travel advances, electronic invoices
-- ---------------------------------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS "vorta_ven.produto" (
    codigo_produto  INTEGER PRIMARY KEY,
    codigo_material INTEGER NOT NULL UNIQUE REFERENCES "vorta_mat.material"(codigo_material),
    descricao       TEXT
);

CREATE TABLE IF NOT EXISTS "vorta_ven.boletim_ocorrencia_dev" (
    id_boletim_ocorrencia_dev INTEGER PRIMARY KEY,
    sequencial_nota_entrada   INTEGER REFERENCES "vorta_mat.nota_entrada"(sequencial_nota_entrada),
    codigo_cliente            INTEGER,
    data                      DATE
);
CREATE INDEX IF NOT EXISTS "ix_vorta_ven.boletim_ocorrencia_dev_ne" ON "vorta_ven.boletim_ocorrencia_dev"(sequencial_nota_entrada);

CREATE TABLE IF NOT EXISTS "vorta_ven.adiantamento_viagem" (
    id_adiantamento_viagem     INTEGER PRIMARY KEY,
    id_adiantamento_fornecedor INTEGER,
    data                       DATE,
    valor                      REAL
);
CREATE INDEX IF NOT EXISTS "ix_vorta_ven.adiantamento_viagem_af" ON "vorta_ven.adiantamento_viagem"(id_adiantamento_fornecedor);

CREATE TABLE IF NOT EXISTS "vorta_nfe.nota_fiscal" (
    id_nota_fiscal  INTEGER PRIMARY KEY,
    numero          INTEGER,
    chave_acesso    TEXT,
    data_emissao    DATE,
    valor_total     REAL
);

CREATE TABLE IF NOT EXISTS "vorta_nfe.item_nota" (
    id_item_nota        INTEGER PRIMARY KEY,
    id_nota_fiscal      INTEGER NOT NULL REFERENCES "vorta_nfe.nota_fiscal"(id_nota_fiscal),
    codigo_material     INTEGER,
    quantidade          REAL,                 -- in the stock unit (weight)
    quantidade_volumes  REAL,                 -- counting units
    total_item          REAL
);
-- An invoice's items with what the sales lines sum, read from the index alone; replaces the
-- (id_nota_fiscal) index of earlier databases.
DROP INDEX IF EXISTS "ix_vorta_nfe.item_nota_nf";
CREATE INDEX IF NOT EXISTS "ix_vorta_nfe.item_nota_nf_itens" ON "vorta_nfe.item_nota"(id_nota_fiscal, codigo_material, quantidade_volumes, quantidade, total_item);

-- ---------------------------------------------------------------------------------------------------
-- vorta_fin: clients, banks, bank accounts and movements
-- ---------------------------------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS "vorta_fin.cliente" (
    codigo_cliente  INTEGER PRIMARY KEY,
    nome            TEXT,
    cnpj_cpf        TEXT
);

CREATE TABLE IF NOT EXISTS "vorta_fin.banco" (
    codigo_banco    INTEGER PRIMARY KEY,
    nome            TEXT
);

CREATE TABLE IF NOT EXISTS "vorta_fin.agencia" (
    sequencial_agencia INTEGER PRIMARY KEY,
    codigo_banco       INTEGER NOT NULL REFERENCES "vorta_fin.banco"(codigo_banco),
    numero_agencia     TEXT,
    nome               TEXT
);

CREATE TABLE IF NOT EXISTS "vorta_fin.conta_corrente" (
    sequencial_conta_corrente INTEGER PRIMARY KEY,
    codigo_empresa            INTEGER NOT NULL,
    sequencial_agencia        INTEGER REFERENCES "vorta_fin.agencia"(sequencial_agencia),
    nome                      TEXT,
    numero_conta              TEXT,
    digito                    TEXT,
    ativa                     TEXT NOT NULL DEFAULT 'S',
    incide_fluxo              INTEGER NOT NULL DEFAULT 1,
    saldo_inicial             REAL NOT NULL DEFAULT 0   -- balance before the account's first movement
);

CREATE TABLE IF NOT EXISTS "vorta_fin.especie_movimento" (
    codigo_especie_movimento INTEGER PRIMARY KEY,
    descricao                TEXT,
    tipo                     TEXT NOT NULL CHECK (tipo IN ('C', 'D'))   -- credit or debit
);

CREATE TABLE IF NOT EXISTS "vorta_fin.historico_bancario" (
    codigo_historico_bancario INTEGER PRIMARY KEY,
    descricao                 TEXT,
    codigo_empenho            INTEGER,
    transferencia             INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS "vorta_fin.movimento_bancario" (
    sequencial_movimento_bancario INTEGER PRIMARY KEY,
    sequencial_conta_corrente     INTEGER NOT NULL REFERENCES "vorta_fin.conta_corrente"(sequencial_conta_corrente),
    codigo_especie_movimento      INTEGER NOT NULL REFERENCES "vorta_fin.especie_movimento"(codigo_especie_movimento),
    codigo_historico_bancario     INTEGER REFERENCES "vorta_fin.historico_bancario"(codigo_historico_bancario),
    data                          DATE NOT NULL,
    valor                         REAL NOT NULL DEFAULT 0,
    codigo_empenho                INTEGER,
    codigo_objeto_custo           INTEGER,
    origem                        TEXT,
    documento                     TEXT,
    complemento                   TEXT
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.movimento_bancario_conta_data" ON "vorta_fin.movimento_bancario"(sequencial_conta_corrente, data);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.movimento_bancario_data" ON "vorta_fin.movimento_bancario"(data);

-- Daily credit and debit totals per bank account. Kept by the triggers on "vorta_fin.movimento_bancario"
-- below; loaders never write it.
CREATE TABLE IF NOT EXISTS "vorta_fin.saldo_conta" (
    sequencial_conta_corrente INTEGER NOT NULL,
    data                      DATE NOT NULL,
    valor_credito             REAL NOT NULL DEFAULT 0,
    valor_debito              REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (sequencial_conta_corrente, data)
);

CREATE TRIGGER IF NOT EXISTS "tg_vorta_fin.movimento_bancario_ins"
AFTER INSERT ON "vorta_fin.movimento_bancario"
BEGIN
    INSERT INTO "vorta_fin.saldo_conta" (sequencial_conta_corrente, data, valor_credito, valor_debito)
    SELECT NEW.sequencial_conta_corrente, cast(NEW.data - 0.5 AS INTEGER) + 0.5,
           CASE e.tipo WHEN 'C' THEN NEW.valor ELSE 0 END,
           CASE e.tipo WHEN 'D' THEN NEW.valor ELSE 0 END
      FROM "vorta_fin.especie_movimento" e
     WHERE e.codigo_especie_movimento = NEW.codigo_especie_movimento
    ON CONFLICT (sequencial_conta_corrente, data) DO UPDATE
       SET valor_credito = valor_credito + excluded.valor_credito,
           valor_debito = valor_debito + excluded.valor_debito;
END;

CREATE TRIGGER IF NOT EXISTS "tg_vorta_fin.movimento_bancario_del"
AFTER DELETE ON "vorta_fin.movimento_bancario"
BEGIN
    UPDATE "vorta_fin.saldo_conta"
       SET valor_credito = valor_credito - (SELECT CASE e.tipo WHEN 'C' THEN OLD.valor ELSE 0 END
                                              FROM "vorta_fin.especie_movimento" e
                                             WHERE e.codigo_especie_movimento = OLD.codigo_especie_movimento),
           valor_debito = valor_debito - (SELECT CASE e.tipo WHEN 'D' THEN OLD.valor ELSE 0 END
                                            FROM "vorta_fin.especie_movimento" e
                                           WHERE e.codigo_especie_movimento = OLD.codigo_especie_movimento)
     WHERE sequencial_conta_corrente = OLD.sequencial_conta_corrente
       AND data = cast(OLD.data - 0.5 AS INTEGER) + 0.5;
END;

CREATE TRIGGER IF NOT EXISTS "tg_vorta_fin.movimento_bancario_upd"
AFTER UPDATE OF sequencial_conta_corrente, codigo_especie_movimento, data, valor ON "vorta_fin.movimento_bancario"
BEGIN
    UPDATE "vorta_fin.saldo_conta"
       SET valor_credito = valor_credito - (SELECT CASE e.tipo WHEN 'C' THEN OLD.valor ELSE 0 END
                                              FROM "vorta_fin.especie_movimento" e
                                             WHERE e.codigo_especie_movimento = OLD.codigo_especie_movimento),
           valor_debito = valor_debito - (SELECT CASE e.tipo WHEN 'D' THEN OLD.valor ELSE 0 END
                                            FROM "vorta_fin.especie_movimento" e
                                           WHERE e.codigo_especie_movimento = OLD.codigo_especie_movimento)
     WHERE sequencial_conta_corrente = OLD.sequencial_conta_corrente
       AND data = cast(OLD.data - 0.5 AS INTEGER) + 0.5;
    INSERT INTO "vorta_fin.saldo_conta" (sequencial_conta_corrente, data, valor_credito, valor_debito)
    SELECT NEW.sequencial_conta_corrente, cast(NEW.data - 0.5 AS INTEGER) + 0.5,
           CASE e.tipo WHEN 'C' THEN NEW.valor ELSE 0 END,
           CASE e.tipo WHEN 'D' THEN NEW.valor ELSE 0 END
      FROM "vorta_fin.especie_movimento" e
     WHERE e.codigo_especie_movimento = NEW.codigo_especie_movimento
    ON CONFLICT (sequencial_conta_corrente, data) DO UPDATE
       SET valor_credito = valor_credito + excluded.valor_credito,
           valor_debito = valor_debito + excluded.valor_debito;
END;

CREATE TABLE IF NOT EXISTS "vorta_fin.movimento_cheque_pre" (
    id_movimento_cheque_pre       INTEGER PRIMARY KEY,
    sequencial_movimento_bancario INTEGER NOT NULL REFERENCES "vorta_fin.movimento_bancario"(sequencial_movimento_bancario),
    data                          DATE,
    valor_liquido                 REAL
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.movimento_cheque_pre_mov" ON "vorta_fin.movimento_cheque_pre"(sequencial_movimento_bancario);

-- ---------------------------------------------------------------------------------------------------
-- vorta_fin: kinds, indexes, contracts, parameters
-- ---------------------------------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS "vorta_fin.especie_titulo" (
    sequencial_especie_titulo INTEGER PRIMARY KEY,
    descricao                 TEXT
);

CREATE TABLE IF NOT EXISTS "vorta_fin.especie_cobranca" (
    id_especie_cobranca INTEGER PRIMARY KEY,
    descricao           TEXT
);

CREATE TABLE IF NOT EXISTS "vorta_fin.tipo_baixa" (
    codigo_tipo_baixa INTEGER PRIMARY KEY,
    descricao         TEXT,
    tipo              TEXT NOT NULL DEFAULT 'V'    -- 'V' a settlement with money; others cancel
);

CREATE TABLE IF NOT EXISTS "vorta_fin.instrucao_cobranca" (
    codigo_instrucao_cobranca INTEGER PRIMARY KEY,
    descricao                 TEXT,
    campo_modificacao         TEXT,
    tipo_modificacao          TEXT
);

CREATE TABLE IF NOT EXISTS "vorta_fin.ocorrencia_pagar" (
    id_ocorrencia_pagar INTEGER PRIMARY KEY,
    descricao           TEXT,
    atualiza_titulo     INTEGER NOT NULL DEFAULT 0,
    campo_modificacao   TEXT,
    tipo_modificacao    TEXT
);

-- Currency and price indexes, and their values from a date on (VORTA_FIN.VALOR_INDICE).
CREATE TABLE IF NOT EXISTS "vorta_fin.indice" (
    codigo_indice INTEGER PRIMARY KEY,
    descricao     TEXT
);
CREATE TABLE IF NOT EXISTS "vorta_fin.valor_indice" (
    codigo_indice INTEGER NOT NULL,
    data          DATE NOT NULL,
    valor         REAL NOT NULL,
    PRIMARY KEY (codigo_indice, data)
);

CREATE TABLE IF NOT EXISTS "vorta_fin.tipo_contrato" (
    id_tipo_contrato INTEGER PRIMARY KEY,
    descricao        TEXT,
    tipo             TEXT              -- 'CL' loan granted, 'FO' loan taken
);

CREATE TABLE IF NOT EXISTS "vorta_fin.contrato" (
    id_contrato      INTEGER PRIMARY KEY,
    id_tipo_contrato INTEGER REFERENCES "vorta_fin.tipo_contrato"(id_tipo_contrato),
    numero           TEXT,
    data             DATE
);

CREATE TABLE IF NOT EXISTS "vorta_fin.parametros" (
    codigo_empresa          INTEGER PRIMARY KEY,
    ocorrencia_adiantamento INTEGER
);

-- ---------------------------------------------------------------------------------------------------
-- vorta_fin: receivable titles and what settles them
-- ---------------------------------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS "vorta_fin.titulo_receber" (
    sequencial_titulo_receber INTEGER PRIMARY KEY,
    codigo_empresa            INTEGER NOT NULL,
    numero_titulo             TEXT,
    origem                    TEXT NOT NULL,   -- 'F' sales, 'O' renegotiated, 'D' sundry, 'T' loan, ...
    codigo_cliente            INTEGER,
    id_especie_cobranca       INTEGER,
    sequencial_especie_titulo INTEGER,
    codigo_empenho            INTEGER,
    id_contrato               INTEGER,
    codigo_indice             INTEGER,
    valor_fechamento_cambio   REAL NOT NULL DEFAULT 0,
    data_emissao              DATE NOT NULL,
    data_vencimento           DATE,
    data_baixa                DATE,
    valor                     REAL NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.titulo_receber_emp_emissao" ON "vorta_fin.titulo_receber"(codigo_empresa, data_emissao);
-- Titles of one origin and company issued up to a date (open titles at a reference date, a period's
-- sales or sundry receivables), in the order they were written within a day, as a walk of a period
-- reads them fastest. Replaces the (origem, codigo_empresa) index of earlier databases, and one that
-- also held the settlement date (the titles of a day then came in settlement order, and reading
-- their rows and their receipts cost more than the date saved).
DROP INDEX IF EXISTS "ix_vorta_fin.titulo_receber_origem";
DROP INDEX IF EXISTS "ix_vorta_fin.titulo_receber_origem_emissao_baixa";
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.titulo_receber_origem_emissao" ON "vorta_fin.titulo_receber"(origem, codigo_empresa, data_emissao);

CREATE TABLE IF NOT EXISTS "vorta_fin.relacionamento_titulo_receber" (
    id_relacionamento_titulo_receber INTEGER PRIMARY KEY,
    sequencial_titulo_receber        INTEGER NOT NULL REFERENCES "vorta_fin.titulo_receber"(sequencial_titulo_receber),
    sequencial_nota_saida            INTEGER
);
-- A title's exit notes from the index alone; replaces the (sequencial_titulo_receber) index of earlier
-- databases.
DROP INDEX IF EXISTS "ix_vorta_fin.relacionamento_titulo_receber_tit";
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.relacionamento_titulo_receber_tit_ns" ON "vorta_fin.relacionamento_titulo_receber"(sequencial_titulo_receber, sequencial_nota_saida);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.relacionamento_titulo_receber_ns" ON "vorta_fin.relacionamento_titulo_receber"(sequencial_nota_saida);

CREATE TABLE IF NOT EXISTS "vorta_fin.recebimento_titulo" (
    id_recebimento_titulo         INTEGER PRIMARY KEY,
    sequencial_titulo_receber     INTEGER NOT NULL REFERENCES "vorta_fin.titulo_receber"(sequencial_titulo_receber),
    sequencial_movimento_bancario INTEGER,
    codigo_tipo_baixa             INTEGER,
    data                          DATE NOT NULL,
    valor_bruto                   REAL NOT NULL DEFAULT 0,   -- amount of the title settled
    valor_liquido                 REAL NOT NULL DEFAULT 0,   -- amount received
    desconto1                     REAL NOT NULL DEFAULT 0,
    desconto2                     REAL NOT NULL DEFAULT 0,
    acrescimo1                    REAL NOT NULL DEFAULT 0,
    acrescimo2                    REAL NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.recebimento_titulo_tit" ON "vorta_fin.recebimento_titulo"(sequencial_titulo_receber, data);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.recebimento_titulo_data" ON "vorta_fin.recebimento_titulo"(data);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.recebimento_titulo_mov" ON "vorta_fin.recebimento_titulo"(sequencial_movimento_bancario);

CREATE TABLE IF NOT EXISTS "vorta_fin.recebimento_fatura" (
    id_recebimento_fatura     INTEGER PRIMARY KEY,
    sequencial_titulo_receber INTEGER NOT NULL REFERENCES "vorta_fin.titulo_receber"(sequencial_titulo_receber),
    codigo_tipo_baixa         INTEGER,
    data                      DATE NOT NULL,
    valor_bruto               REAL NOT NULL DEFAULT 0,
    valor_liquido             REAL NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.recebimento_fatura_tit" ON "vorta_fin.recebimento_fatura"(sequencial_titulo_receber, data);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.recebimento_fatura_data" ON "vorta_fin.recebimento_fatura"(data);

CREATE TABLE IF NOT EXISTS "vorta_fin.instrucao_titulo" (
    id_instrucao_titulo       INTEGER PRIMARY KEY,
    sequencial_titulo_receber INTEGER REFERENCES "vorta_fin.titulo_receber"(sequencial_titulo_receber),
    codigo_instrucao_cobranca INTEGER REFERENCES "vorta_fin.instrucao_cobranca"(codigo_instrucao_cobranca),
    id_boletim_ocorrencia_dev INTEGER,
    data                      DATE,
    complemento               TEXT      -- the instruction's amount as text
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.instrucao_titulo_tit" ON "vorta_fin.instrucao_titulo"(sequencial_titulo_receber);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.instrucao_titulo_data" ON "vorta_fin.instrucao_titulo"(data);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.instrucao_titulo_bol" ON "vorta_fin.instrucao_titulo"(id_boletim_ocorrencia_dev);

-- Unidentified credits: money on a bank movement not yet tied to a title ('I'), a client advance
-- ('A'), or a credit received by mistake ('V').
CREATE TABLE IF NOT EXISTS "vorta_fin.credito_indefinido" (
    id_credito_indefinido         INTEGER PRIMARY KEY,
    sequencial_movimento_bancario INTEGER NOT NULL REFERENCES "vorta_fin.movimento_bancario"(sequencial_movimento_bancario),
    codigo_cliente                INTEGER,
    tipo                          TEXT NOT NULL DEFAULT 'I',
    valor                         REAL NOT NULL DEFAULT 0,
    data_identificacao            DATE,
    data_devolucao                DATE,
    usuario_estorno               TEXT,
    documento                     TEXT
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.credito_indefinido_mov" ON "vorta_fin.credito_indefinido"(sequencial_movimento_bancario);

CREATE TABLE IF NOT EXISTS "vorta_fin.credito_identificado" (
    id_credito_identificado INTEGER PRIMARY KEY,
    id_credito_indefinido   INTEGER NOT NULL REFERENCES "vorta_fin.credito_indefinido"(id_credito_indefinido),
    id_recebimento_titulo   INTEGER,
    data                    DATE,
    valor                   REAL
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.credito_identificado_ci" ON "vorta_fin.credito_identificado"(id_credito_indefinido);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.credito_identificado_rec" ON "vorta_fin.credito_identificado"(id_recebimento_titulo);

-- Return of (part of) an unidentified credit through a bank movement.
CREATE TABLE IF NOT EXISTS "vorta_fin.credito_identificado_devolucao" (
    id_credito_identificado_dev   INTEGER PRIMARY KEY,
    id_credito_indefinido         INTEGER NOT NULL REFERENCES "vorta_fin.credito_indefinido"(id_credito_indefinido),
    sequencial_movimento_bancario INTEGER REFERENCES "vorta_fin.movimento_bancario"(sequencial_movimento_bancario)
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.credito_identificado_devolucao_ci" ON "vorta_fin.credito_identificado_devolucao"(id_credito_indefinido);

-- ---------------------------------------------------------------------------------------------------
-- vorta_fin: payable titles, their cost splits and what settles them
-- ---------------------------------------------------------------------------------------------------
CREATE TABLE IF NOT EXISTS "vorta_fin.titulo_pagar" (
    sequencial_titulo_pagar   INTEGER PRIMARY KEY,
    codigo_empresa            INTEGER NOT NULL,
    numero_titulo             TEXT,
    origem                    TEXT NOT NULL,   -- 'M' goods, 'A' advance, 'D' sundry, 'T' loan, 'O' renegotiated
    codigo_fornecedor         INTEGER,
    sequencial_nota_entrada   INTEGER,
    sequencial_especie_titulo INTEGER,
    id_contrato               INTEGER,
    codigo_indice             INTEGER,
    valor_fechamento_cambio   REAL NOT NULL DEFAULT 0,
    situacao_aprovacao        TEXT NOT NULL DEFAULT 'A',   -- 'R' rejected
    data_emissao              DATE NOT NULL,
    data_vencimento           DATE,
    data_baixa                DATE,
    valor                     REAL NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.titulo_pagar_emp_emissao" ON "vorta_fin.titulo_pagar"(codigo_empresa, data_emissao);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.titulo_pagar_origem" ON "vorta_fin.titulo_pagar"(origem, codigo_empresa);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.titulo_pagar_nota" ON "vorta_fin.titulo_pagar"(sequencial_nota_entrada);

CREATE TABLE IF NOT EXISTS "vorta_fin.custo_titulo_pagar" (
    id_custo_titulo_pagar   INTEGER PRIMARY KEY,
    sequencial_titulo_pagar INTEGER NOT NULL REFERENCES "vorta_fin.titulo_pagar"(sequencial_titulo_pagar),
    codigo_empenho          INTEGER NOT NULL,
    codigo_objeto_custo     INTEGER,
    valor                   REAL NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.custo_titulo_pagar_tit" ON "vorta_fin.custo_titulo_pagar"(sequencial_titulo_pagar);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.custo_titulo_pagar_emp" ON "vorta_fin.custo_titulo_pagar"(codigo_empenho);

CREATE TABLE IF NOT EXISTS "vorta_fin.pagamento_titulo" (
    id_pagamento_titulo           INTEGER PRIMARY KEY,
    sequencial_titulo_pagar       INTEGER NOT NULL REFERENCES "vorta_fin.titulo_pagar"(sequencial_titulo_pagar),
    sequencial_movimento_bancario INTEGER,
    codigo_tipo_baixa             INTEGER,
    data                          DATE NOT NULL,
    valor_bruto                   REAL NOT NULL DEFAULT 0,   -- amount of the title settled
    valor_liquido                 REAL NOT NULL DEFAULT 0,   -- amount paid
    desconto1                     REAL NOT NULL DEFAULT 0,
    desconto2                     REAL NOT NULL DEFAULT 0,
    acrescimo1                    REAL NOT NULL DEFAULT 0,
    acrescimo2                    REAL NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.pagamento_titulo_tit" ON "vorta_fin.pagamento_titulo"(sequencial_titulo_pagar, data);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.pagamento_titulo_mov" ON "vorta_fin.pagamento_titulo"(sequencial_movimento_bancario);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.pagamento_titulo_data" ON "vorta_fin.pagamento_titulo"(data);

CREATE TABLE IF NOT EXISTS "vorta_fin.pagamento_fatura" (
    id_pagamento_fatura     INTEGER PRIMARY KEY,
    sequencial_titulo_pagar INTEGER REFERENCES "vorta_fin.titulo_pagar"(sequencial_titulo_pagar),
    codigo_tipo_baixa       INTEGER,
    data                    DATE NOT NULL,
    valor_bruto             REAL NOT NULL DEFAULT 0,
    valor_liquido           REAL NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.pagamento_fatura_tit" ON "vorta_fin.pagamento_fatura"(sequencial_titulo_pagar, data);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.pagamento_fatura_data" ON "vorta_fin.pagamento_fatura"(data);

-- Payments made by a transaction of payables; a receivable compensated against them.
CREATE TABLE IF NOT EXISTS "vorta_fin.transacao_titulo_pagar" (
    id_transacao_titulo_pagar INTEGER PRIMARY KEY,
    data                      DATE,
    valor                     REAL
);
CREATE TABLE IF NOT EXISTS "vorta_fin.transacao_pagar_efetuada" (
    id_transacao_pagar_efetuada INTEGER PRIMARY KEY,
    id_transacao_pagamento      INTEGER NOT NULL,
    id_pagamento_fatura         INTEGER
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.transacao_pagar_efetuada_tr" ON "vorta_fin.transacao_pagar_efetuada"(id_transacao_pagamento);
CREATE TABLE IF NOT EXISTS "vorta_fin.transacao_receber_pagar" (
    id_transacao_receber_pagar INTEGER PRIMARY KEY,
    id_transacao_pagamento     INTEGER NOT NULL,
    sequencial_nota_entrada    INTEGER,
    sequencial_titulo_receber  INTEGER
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.transacao_receber_pagar_tr" ON "vorta_fin.transacao_receber_pagar"(id_transacao_pagamento);

CREATE TABLE IF NOT EXISTS "vorta_fin.historico_ocorrencia" (
    id_historico_ocorrencia INTEGER PRIMARY KEY,
    sequencial_titulo_pagar INTEGER REFERENCES "vorta_fin.titulo_pagar"(sequencial_titulo_pagar),
    id_ocorrencia_pagar     INTEGER REFERENCES "vorta_fin.ocorrencia_pagar"(id_ocorrencia_pagar),
    data                    DATE,
    complemento             TEXT
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.historico_ocorrencia_tit" ON "vorta_fin.historico_ocorrencia"(sequencial_titulo_pagar);

-- Supplier advances: an advance title (origem 'A') and the advance it pays out.
CREATE TABLE IF NOT EXISTS "vorta_fin.adiantamento_fornecedor" (
    id_adiantamento_fornecedor INTEGER PRIMARY KEY,
    sequencial_titulo_pagar    INTEGER NOT NULL REFERENCES "vorta_fin.titulo_pagar"(sequencial_titulo_pagar),
    codigo_fornecedor          INTEGER,
    data                       DATE,
    valor_adiantamento         REAL NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.adiantamento_fornecedor_tit" ON "vorta_fin.adiantamento_fornecedor"(sequencial_titulo_pagar);

-- An advance the supplier pays back: the receivable title that collects it.
CREATE TABLE IF NOT EXISTS "vorta_fin.adiantamento_resarcimento" (
    id_adiantamento_resarcimento INTEGER PRIMARY KEY,
    id_adiantamento_fornecedor   INTEGER NOT NULL REFERENCES "vorta_fin.adiantamento_fornecedor"(id_adiantamento_fornecedor),
    sequencial_titulo_receber    INTEGER NOT NULL REFERENCES "vorta_fin.titulo_receber"(sequencial_titulo_receber)
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.adiantamento_resarcimento_af" ON "vorta_fin.adiantamento_resarcimento"(id_adiantamento_fornecedor);

-- Payable titles paid with an advance title.
CREATE TABLE IF NOT EXISTS "vorta_fin.pagamento_tit_com_adiantamento" (
    id_pagamento_tit_com_adiantamento INTEGER PRIMARY KEY,
    sequencial_titulo_adiantamento    INTEGER NOT NULL REFERENCES "vorta_fin.titulo_pagar"(sequencial_titulo_pagar),
    sequencial_titulo_pagar           INTEGER NOT NULL REFERENCES "vorta_fin.titulo_pagar"(sequencial_titulo_pagar),
    id_transacao_titulo_pagar         INTEGER,
    valor_pago                        REAL NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.pagamento_tit_com_adiantamento_adto" ON "vorta_fin.pagamento_tit_com_adiantamento"(sequencial_titulo_adiantamento);

-- Compensations of an advance title (PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento): each row consumes
-- valor of the advance on data, for example against a payable title of the same supplier.
CREATE TABLE IF NOT EXISTS "vorta_fin.compensacao_adiantamento" (
    id_compensacao_adiantamento INTEGER PRIMARY KEY,
    sequencial_titulo_pagar     INTEGER NOT NULL REFERENCES "vorta_fin.titulo_pagar"(sequencial_titulo_pagar),
    sequencial_titulo_compensado INTEGER,
    data                        DATE NOT NULL,
    valor                       REAL NOT NULL
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.compensacao_adiantamento_tit" ON "vorta_fin.compensacao_adiantamento"(sequencial_titulo_pagar, data);

-- Settlement ledger of titles (open value at a date): every amount that settles part of a title
-- and is not a receipt or payment row (rebates, cancellations, renegotiation, compensation).
-- Receipts and payments (valor_bruto) count directly from their own tables.
CREATE TABLE IF NOT EXISTS "vorta_fin.baixa_titulo_receber" (
    id_baixa_titulo_receber   INTEGER PRIMARY KEY,
    sequencial_titulo_receber INTEGER NOT NULL REFERENCES "vorta_fin.titulo_receber"(sequencial_titulo_receber),
    data                      DATE NOT NULL,
    valor                     REAL NOT NULL,
    motivo                    TEXT
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.baixa_titulo_receber_tit" ON "vorta_fin.baixa_titulo_receber"(sequencial_titulo_receber, data);
CREATE TABLE IF NOT EXISTS "vorta_fin.baixa_titulo_pagar" (
    id_baixa_titulo_pagar   INTEGER PRIMARY KEY,
    sequencial_titulo_pagar INTEGER NOT NULL REFERENCES "vorta_fin.titulo_pagar"(sequencial_titulo_pagar),
    data                    DATE NOT NULL,
    valor                   REAL NOT NULL,
    motivo                  TEXT
);
CREATE INDEX IF NOT EXISTS "ix_vorta_fin.baixa_titulo_pagar_tit" ON "vorta_fin.baixa_titulo_pagar"(sequencial_titulo_pagar, data);

-- The one-row tables hold their row.
INSERT INTO dual (dummy) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM dual);
INSERT INTO "vorta.dual" (dummy) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM "vorta.dual");
