#pragma once

#include <QtGlobal>

#ifdef GLIMPSER_BUILDING
#define GLIMPSER_EXPORT Q_DECL_EXPORT
#else
#define GLIMPSER_EXPORT Q_DECL_IMPORT
#endif
