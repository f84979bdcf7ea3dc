#include "score/layout/score_connector.h"

Score_connector::~Score_connector() = default;

Score_connector* Score_connector::clone() const
{
    return nullptr;
}

const char* Score_connector::typeName() const
{
    return nullptr;
}

std::int32_t Score_connector::connectorKind() const
{
    return 1;
}
