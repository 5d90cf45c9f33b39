/*
 * Adds six object classes to the given registry; a new vehicle class needs its own line here
 * before creation by name.
 */
#include "vehicle/vehicle_classes.h"

#include "vehicle/car_parts.h"
#include "vehicle/gun_stand_in.h"
#include "vehicle/new_wheel.h"
#include "vehicle/rider_run.h"
#include "vehicle/truck_race.h"

void register_vehicle(rt::ClassRegistry& c) {
    c.add<truckRace_>();
    c.add<new_wheel>();
    c.add<car_parts>();
    c.add<car_armor_part>();
    c.add<rider_run>();
    c.add<gun_stand_in>();
}
