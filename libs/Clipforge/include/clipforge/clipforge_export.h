#pragma once

#include <QtGlobal>

#ifdef CLIPFORGE_BUILDING
#define CLIPFORGE_EXPORT Q_DECL_EXPORT
#else
#define CLIPFORGE_EXPORT Q_DECL_IMPORT
#endif
