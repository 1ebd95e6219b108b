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
