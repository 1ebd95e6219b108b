#pragma once
// The occurrences the movement tests start from: a fixed "now", ids beyond 32 bits, the users and the two activities
// they hang on, occurrence rows with their checklist and responsible users, and movement requests over them.
#include "model/nKivModels_U.h"
#include "nFixturesModulo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Nfixtures {

// Today: 2026-03-10, 10:15:30.
inline const QDateTime kAgora(QDate(2026, 3, 10), QTime(10, 15, 30));
inline constexpr qint64 kOc = 30000000000000LL;  // occurrence ids beyond 32 bits
inline qint64 IdOcorrencia(int n) { return kOc + n; }

// Suite users, each "code, 'login', 'full name'".
inline void Usuarios(std::initializer_list<const char*> AUsuarios) {
  for (const char* u : AUsuarios)
    Exec(QStringLiteral("insert into USUARIO (CODIGOUSUARIO, NOMEUSUARIO, NOMEUSUARIOCOMPL) values (%1)").arg(u));
}

// 5001 DCTF, regular; 5002, sporadic, named ANomeEsporadica.
inline void AtividadesDasOcorrencias(const QString& ANomeEsporadica) {
  Exec("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, ISSATURDAYWORKINGDAY) "
       "values (5001, 'DCTF', 1, '0', '0')");
  Exec(QStringLiteral("insert into KIVOATIVIDADES (ID, NOME, ATIVIDADETIPOID, ESPORADICO, ISSATURDAYWORKINGDAY) "
                      "values (5002, %1, 1, '1', '0')")
           .arg(Literal(ANomeEsporadica)));
}

struct TnOcorrenciaTeste {
  int N = 0;
  qint64 Atividade = 5001;  // 5001 regular, 5002 sporadic, any other missing
  QDate Legal{};
  QDate Interno{};
  QDateTime Finalizacao{};
  int Status = 0;
  bool Reaberta = false;
  QString IdChamado{};
  QString StatusAtend{};  // a number as text
  QString Complemento{};
};

// Occurrence IdOcorrencia(N); null dates and empty texts are stored as null.
inline void Ocorrencia(const TnOcorrenciaTeste& o) {
  const auto opt = [](const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()) ? QStringLiteral("NULL") : Literal(v);
  };
  const auto data = [&](const auto& d) { return opt(d.isValid() ? QVariant(d) : QVariant()); };
  Exec(QStringLiteral("insert into KIVOATIVIDADEOCORRENCIAS (ID, ATIVIDADEID, TITULO, DATAVENCIMENTOLEGAL, "
                      "DATAVENCIMENTOINTERNO, DATAFINALIZACAO, STATUS, REABERTA, IDCHAMADO, STATUSATEND, "
                      "COMPLEMENTOSTATUS) values (%1, %2, 'oc', %3, %4, %5, %6, %7, %8, %9, %10)")
           .arg(IdOcorrencia(o.N))
           .arg(o.Atividade)
           .arg(data(o.Legal), data(o.Interno), data(o.Finalizacao), QString::number(o.Status),
                o.Reaberta ? QStringLiteral("1") : QStringLiteral("0"), opt(o.IdChamado),
                o.StatusAtend.isEmpty() ? QStringLiteral("NULL") : o.StatusAtend, opt(o.Complemento)));
}

// Checklist items of occurrence IdOcorrencia(AN): (sequence, ticked).
inline void Checklist(int AN, const std::vector<std::pair<int, bool>>& AItens) {
  for (const auto& [seq, marcado] : AItens)
    Exec(QStringLiteral("insert into KIVOOCORRENCIACHECKLIST (OCORRENCIAID, SEQ, NOME, ORDEM, CHECKED) values "
                        "(%1, %2, 'item %2', %2, %3)")
             .arg(IdOcorrencia(AN))
             .arg(seq)
             .arg(Literal(marcado)));
}

inline void Responsaveis(int AN, const QList<int>& ACodigos) {
  for (int c : ACodigos)
    Exec(QStringLiteral("insert into KIVOOCORRENCIARESP (OCORRENCIAID, CODIGOUSUARIO) values (%1, %2)")
             .arg(IdOcorrencia(AN))
             .arg(c));
}

inline TnKivMovOcorrenciasRequest Pedido(const QList<int>& ANs, TnKivMovimentacaoTipo ATipo) {
  TnKivMovOcorrenciasRequest r;
  for (int n : ANs) r.OcorrenciaIdList << IdOcorrencia(n);
  r.MovimentacaoTipo = ATipo;
  return r;
}

}  // namespace Nfixtures
