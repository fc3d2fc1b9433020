// A build without PROJ: a coordinate system is only its EPSG number, a label for the
// documents, and nothing is transformed.
#include "crs/CoordinateSystem.h"

#include "failure/Failure.h"

#include <string_view>

namespace mv72::host::crs {

std::string Unavailable() {
    return "which this build has not";
}

struct CoordinateSystem::Impl {
    int epsg = 0;
};

CoordinateSystem::CoordinateSystem(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
CoordinateSystem::~CoordinateSystem() = default;

std::unique_ptr<CoordinateSystem> CoordinateSystem::Read(const std::string& definition) {
    const std::string_view text = definition;
    const bool digits = text.size() > 5 && text.size() <= 13 &&
                        (text.substr(0, 5) == "EPSG:" || text.substr(0, 5) == "epsg:") &&
                        text.find_first_not_of("0123456789", 5) == std::string_view::npos;
    auto impl = std::make_unique<Impl>();
    if (!digits || (impl->epsg = std::stoi(definition.substr(5))) <= 0)
        throw Failure("this build has no PROJ: a coordinate system is EPSG: and its number, such "
                      "as EPSG:28404");
    return std::unique_ptr<CoordinateSystem>(new CoordinateSystem(std::move(impl)));
}

const std::string& CoordinateSystem::Name() const {
    static const std::string none;
    return none;
}
bool CoordinateSystem::Geographic() const {
    return false;
}
std::optional<int> CoordinateSystem::Epsg() const {
    return m_impl->epsg;
}
std::string CoordinateSystem::Identifier() const {
    return "urn:ogc:def:crs:EPSG::" + std::to_string(m_impl->epsg);
}

struct Transformation::Impl {};

Transformation::Transformation(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Transformation::~Transformation() = default;

std::unique_ptr<Transformation> Transformation::Between(const CoordinateSystem&,
                                                        const CoordinateSystem&, bool) {
    throw Failure("this build has no PROJ, and transforms no coordinates");
}

const std::string& Transformation::Description() const {
    static const std::string none;
    return none;
}

bool Transformation::Apply(double&, double&) const {
    return false;
}

} // namespace mv72::host::crs
