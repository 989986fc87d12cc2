/*
 * Forwards both channel queries to the document, which must outlive this object.
 */
#include "logs/datalog_setupowner.h"

#include "logs/datalogdoc.h"

std::string CDataLogSetupOwner::GetChannelName(ChannelId id) const { return m_doc.GetChannelName(id); }

bool CDataLogSetupOwner::IsChannelValid(ChannelId id) const { return m_doc.IsChannelValid(id); }
