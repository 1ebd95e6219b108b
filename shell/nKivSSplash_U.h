#pragma once
// TnKivSSplash: the program's splash window, with the names of the suite's other modules and its own picture.
#include "ui/nFrmSplash_U.h"

class TnKivSSplash : public TnFrmSplash {
  Q_OBJECT
public:
  explicit TnKivSSplash(QWidget* AParent = nullptr);

protected:
  QStringList GetListaSplashItens() const override;
};
