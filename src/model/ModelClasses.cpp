/*
 * Defines the run-time class records of the model and enters them in the registry that archive
 * reading searches by name. Each record links to its base record, which gives IsDerivedFrom its
 * chain, and carries a factory for an empty object.
 */
#include "DescBranch.h"
#include "InvisibleElement.h"
#include "ModelObject.h"
#include "MyConverter.h"
#include "NetRS485.h"
#include "NetRS485prg.h"
#include "ObjectWithParameters.h"
#include "Parameter.h"

#include <mutex>

namespace {
// Needs a default constructor in T; the caller owns the new object.
template <class T>
ModelObject* Create() {
    return new T;
}
}  // namespace

// The names and schema numbers are part of the stored format: the loaders compare the schema in
// the file with the one here and read no further when they differ. MyConverter and
// ObjectWithParameters both have a null base, so they start two separate chains.
const RuntimeClass MyConverter::classMyConverter{"MyConverter", 3, nullptr, &Create<MyConverter>};
const RuntimeClass Parameter::classParameter{"Parameter", 1, &MyConverter::classMyConverter, &Create<Parameter>};
const RuntimeClass ObjectWithParameters::classObjectWithParameters{"ObjectWithParameters", 3, nullptr,
                                                                   &Create<ObjectWithParameters>};
const RuntimeClass Elements::InvisibleElement::classInvisibleElement{
    "InvisibleElement", 3, &ObjectWithParameters::classObjectWithParameters, &Create<Elements::InvisibleElement>};
const RuntimeClass Elements::NetRS485::classNetRS485{"NetRS485", 3, &Elements::InvisibleElement::classInvisibleElement,
                                                     &Create<Elements::NetRS485>};
const RuntimeClass Elements::NetRS485prg::classNetRS485prg{"NetRS485prg", 3, &Elements::NetRS485::classNetRS485,
                                                           &Create<Elements::NetRS485prg>};
const RuntimeClass DescBranch::classDescBranch{"DescBranch", 3, &Elements::InvisibleElement::classInvisibleElement,
                                               &Create<DescBranch>};

void RegisterModelClasses() {
    static std::once_flag once;
    // A class missing from this list cannot be found by FromName, even though its record exists.
    std::call_once(once, [] {
        RuntimeClass::Register(MyConverter::classMyConverter);
        RuntimeClass::Register(Parameter::classParameter);
        RuntimeClass::Register(ObjectWithParameters::classObjectWithParameters);
        RuntimeClass::Register(Elements::InvisibleElement::classInvisibleElement);
        RuntimeClass::Register(Elements::NetRS485::classNetRS485);
        RuntimeClass::Register(Elements::NetRS485prg::classNetRS485prg);
        RuntimeClass::Register(DescBranch::classDescBranch);
        // The classes of the other areas register here as they are added.
    });
}
