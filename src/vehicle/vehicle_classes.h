// The truck's object classes, for creation by name.
#pragma once

namespace rt {
class ClassRegistry;
}

void register_vehicle(rt::ClassRegistry& classes);
