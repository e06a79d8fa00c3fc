#pragma once
// Every model the game draws, checked when the game starts as the tuning tables are: a broken
// model file stops the game there, with a message that names the file, the model and the field,
// not later when its vehicle first drives onto the road.
namespace lw::content {

// Reads and builds the model of each vehicle kind and each bike style of the tables, the bikes'
// effects and the pickups; throws TableError for the first broken one.
void CheckModels();

}  // namespace lw::content
