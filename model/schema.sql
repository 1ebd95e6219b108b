-- versao 1
-- Stored documents and their links to occurrences. Activities link to the same documents through
-- KIVOATIVIDADEARQ (catalogue); a document that no link references is purged by the module.

-- CONTEUDO holds the file's bytes, or the text "1" for a file kept in the help-desk product (then
-- IDARQUIVOVEXTA carries its id there and USUARIOID is 0).
CREATE TABLE KIVOARQUIVOS (
  ID BIGINT NOT NULL PRIMARY KEY,
  NOME VARCHAR(255) NOT NULL,
  CONTEUDO BLOB NOT NULL,
  TAMANHO VARCHAR(100),
  DATA TIMESTAMP NOT NULL,
  USUARIOID INTEGER NOT NULL,
  IDARQUIVOVEXTA VARCHAR(255)
);
CREATE INDEX KIVOARQUIVOS_IDARQUIVOVEXTA ON KIVOARQUIVOS (IDARQUIVOVEXTA);
CREATE SEQUENCE GLARQUIVOS;

-- ARQUIVOID is never null: the purge's "id not in (select arquivoid ...)" would keep everything otherwise.
CREATE TABLE KIVOOCORRENCIAARQ (
  OCORRENCIAID BIGINT NOT NULL,
  ARQUIVOID BIGINT NOT NULL,
  PRIMARY KEY (OCORRENCIAID, ARQUIVOID)
);
CREATE INDEX KIVOOCORRENCIAARQ_ARQUIVOID ON KIVOOCORRENCIAARQ (ARQUIVOID);

-- versao 2
-- A file's content goes last in its row, where nothing follows it: the embedded database then writes the file once,
-- straight into its pages, instead of first a row holding the file's length in zeros. The table is rebuilt in that
-- order and every stored file copied byte for byte.
CREATE TABLE KIVOARQUIVOS_N (
  ID BIGINT NOT NULL PRIMARY KEY,
  NOME VARCHAR(255) NOT NULL,
  TAMANHO VARCHAR(100),
  DATA TIMESTAMP NOT NULL,
  USUARIOID INTEGER NOT NULL,
  IDARQUIVOVEXTA VARCHAR(255),
  CONTEUDO BLOB NOT NULL
);
INSERT INTO KIVOARQUIVOS_N (ID, NOME, TAMANHO, DATA, USUARIOID, IDARQUIVOVEXTA, CONTEUDO)
  SELECT ID, NOME, TAMANHO, DATA, USUARIOID, IDARQUIVOVEXTA, CONTEUDO FROM KIVOARQUIVOS;
DROP TABLE KIVOARQUIVOS;
ALTER TABLE KIVOARQUIVOS_N RENAME TO KIVOARQUIVOS;
CREATE INDEX KIVOARQUIVOS_IDARQUIVOVEXTA ON KIVOARQUIVOS (IDARQUIVOVEXTA);
