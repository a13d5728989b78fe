#include "qel/templates/known_types.h"

#include <iterator>

#include "qel/core/text.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;
using GuidRow = std::array<const char*, 17>;

// The interface identifiers of each real type's interfaces, in the order of the GUID
// attributes; the IInterface row's are the container library's own.
constexpr GuidRow kIInterfaceGuids = {{
    "{17C1D3FB-BB32-48F2-BD1C-D43EA05A86A8}",
    "{44F10075-9702-4DCA-9731-D8990F234A74}",
    "{15116007-6BB8-4D9D-8249-C2F49D4AB3EA}",
    "{5CC2DF51-BE56-4D02-A171-31BAAC097632}",
    "{EB41B843-184B-420D-B5DA-27D055B4CD55}",
    "{7BAA0791-3B45-4D0F-9CD8-D13B81694786}",
    "{E121A98A-7C43-4587-806B-9189E8B2F106}",
    "{8BE874B2-0075-4EE0-8F49-665FC894D923}",
    "{8E178463-4575-487A-B4D5-DC2AED3C7ACA}",
    "{E14EDA4B-1DAA-4013-9E6C-CDCB365C7CF9}",
    "{B055B427-7817-43FC-97D4-AD1845643D63}",
    "{E2D28852-9774-49B7-A739-5DBA2B705924}",
    "{C97379BF-C6A9-4A90-9D7A-152E9BAD314F}",
    "{5A21688F-113D-41B4-A17C-54BDB0BD6559}",
    "{B88756FE-5553-4106-957E-3E33120BFA99}",
    "{159BE5A7-7349-42FF-BE55-9CA1B9DBA991}",
    "{CA1DC7A1-8D8F-4A5D-81D1-0FE32E9A4E84}",
}};
// Entries are handed out purely by position in makeRow, so swapping two of them would give two
// interfaces each other's identifier without any error. A list that is too short would compile as
// well, with null pointers at its end that cannot be assigned to a string.
constexpr GuidRow kAnsiStringGuids = {{
    "{C491D618-8FEB-5679-A1E1-50966EE476F3}",
    "{B37B74D6-0824-5530-B69B-4E8695E810C4}",
    "{0FBDC281-17D6-5922-8C70-57A63ED14079}",
    "{14C41CF2-31CD-5A5D-AD49-9DAD2399FFB6}",
    "{2CF6ACA3-4962-56B9-A093-88A005FF31B5}",
    "{55EC852C-CDE4-5694-9303-598B38F8DBB1}",
    "{E81704F1-952F-5D53-AEDE-2E83F4CFF485}",
    "{1EFCB27D-34F0-5CD1-AAC7-7C652E46DAED}",
    "{26658F2C-4B00-54B2-827A-6618B2FC7A7D}",
    "{CA32CD4F-4992-5D62-9373-2FF5ABFEB879}",
    "{E9E63280-094A-5417-A5AF-9ED860C45B20}",
    "{F125A498-6BD1-5DCA-A661-7991662E4A89}",
    "{863122A5-3CA2-5A5F-B408-7863C184AE4B}",
    "{30B7D1A1-5C38-56D8-95F8-ABB1049DE8E2}",
    "{B676E280-64F4-57DA-BC28-73F5B9951368}",
    "{22F8EB8C-5F79-5EA2-B6BD-3F1220FF450B}",
    "{958424F2-8ECA-5011-A561-C863D3BF9016}",
}};
constexpr GuidRow kWideStringGuids = {{
    "{B37AA391-1265-5B58-98C4-1AC72D79C952}",
    "{07119628-16B5-5F4F-85F0-52D3E4780D12}",
    "{0C800E6D-D028-58F4-9BBE-161A32ECFB07}",
    "{B9CE92BE-002A-589B-97B9-2EE47E89BFEF}",
    "{8BA958A4-F386-51D3-89F9-9DC2E298E4F4}",
    "{E6147806-EDD8-5FBB-8A8D-1DCE84DCBE9E}",
    "{5F913C7E-8910-5FF9-9778-CFB8BBF5B754}",
    "{9BBB05B0-0C72-5141-80E3-B4CE5632758C}",
    "{FA452BED-2E4E-54A8-B3AB-054AC79F8209}",
    "{62C4E93B-A678-5F42-AA5E-4E11F7272F6E}",
    "{D0917E18-47DC-5595-9078-E9F3A473EF40}",
    "{3B41204E-0B8D-5701-ADD7-1F2EB3F96B32}",
    "{FDEDC8B2-6387-5FF6-B681-20E9713D2EF3}",
    "{B2A14F27-7AD3-5A4A-A678-872362D33C9D}",
    "{7A1A6D4F-5F86-5B17-8049-BB094A272BEF}",
    "{7FC4E93D-7FF0-5A10-B195-94F8DCDC518A}",
    "{CDA41E74-8560-518F-8495-A2EB35AE246F}",
}};
// Assigned to the row regardless of its SUPPORTS_UNICODE_STRING condition, which makeRow stores as
// text and does not evaluate.
constexpr GuidRow kUnicodeStringGuids = {{
    "{93CD6FCA-4749-502E-B68B-327DDEF7520A}",
    "{3BB84AC3-587E-5C13-951C-4707737FE46B}",
    "{FC4CA997-7CAF-5703-A758-F011FB405054}",
    "{AAEF66C5-2FA7-548C-94D6-AEDB95ECD96E}",
    "{D25CA9E9-0CAE-56E9-8C91-2B12E24B193F}",
    "{E517E052-16A8-5E65-9723-08CF4EDC5C77}",
    "{66ADC7A7-00C3-5E87-B66B-EC12C3516D1E}",
    "{7D6D1E03-3D4E-51A4-B9DD-F544CD9FB139}",
    "{9DFED91D-A34E-5D25-AA4B-E78B6793195E}",
    "{42BB29A3-577D-585F-B59D-9400716494CC}",
    "{5A9A6A23-6439-5833-9E39-72E941C8C8ED}",
    "{38A677A6-45F8-5C59-B169-5AF55C58C166}",
    "{CA047F87-FCD5-5C0E-B490-33C55B6BADD7}",
    "{04700544-4AAE-5C55-8D0B-3C2CDAFBC997}",
    "{9377EEC0-20DA-51C2-8CCB-02CC5819775D}",
    "{C2BB5EF0-DF4B-5B0B-8409-837ECBDDFA01}",
    "{6E0AA58A-4A43-5E87-B781-DC54C6739058}",
}};
constexpr GuidRow kSingleGuids = {{
    "{FD4168B1-63FA-509E-8951-E4C14CF7639D}",
    "{D9A203A8-B4BB-5349-8392-A59481038F85}",
    "{5799891D-B729-5A0D-82AC-E9813CC9344C}",
    "{189FFDDC-23E7-550A-9169-5C4D08762EFE}",
    "{68A59B59-B905-52F6-BCCA-8A88AE2702D5}",
    "{52AB0524-44D9-50E0-94CC-CFFFB74843E3}",
    "{0CDFDA1F-D07B-5486-B491-2F5739BF6A53}",
    "{A6BFA5F5-2279-5294-B848-D2DDA1A8C44E}",
    "{7BF24C80-1151-5791-8D31-FF18B4E2BB34}",
    "{C91D7710-32E8-5A83-A061-9B1891CAA0B1}",
    "{1A6C261C-BFB6-5D94-9C7D-8B6F597AC5A2}",
    "{568AC25B-4D08-5552-AE94-4A5C3990C4B0}",
    "{4AC55397-7A29-5E94-8871-EE041705ABAF}",
    "{5BEE160A-9B9F-51EF-95E1-D8FE778A80DA}",
    "{981CDABE-783A-5CCC-BABE-7749BA5B2263}",
    "{BBFBC742-B66F-5DFD-8BEE-E20ADCD8D4C0}",
    "{3F9B79E5-A00C-55C3-AA15-0EA37CCDDA19}",
}};
constexpr GuidRow kDoubleGuids = {{
    "{E763BA52-7667-57F8-A6E8-1CA9BE244A0F}",
    "{9649ADAC-64FB-5530-9E42-B5E9196EE0EA}",
    "{C9655006-4BB3-5CCF-B15F-B7E8869C7A28}",
    "{DEF4EACD-2080-5AA2-A5C5-6E4A273824E0}",
    "{A4DC8F18-D355-5278-88E5-B63300833AF8}",
    "{F68160A0-5BBB-5ECC-846B-84EB4472D461}",
    "{60FA03DB-6A2A-5DFF-8817-B856B918295F}",
    "{0496BCCE-F1DE-55BD-9236-6AF73E5E7ABB}",
    "{F8F4FF86-E371-52B2-84CB-EB1B83D23F8F}",
    "{C5D6760A-332E-574B-AB67-8913851E512C}",
    "{7684F06B-878C-5EF7-987F-1DF2E9DF7067}",
    "{E56F2013-6615-5B1D-AC29-19BC827E02AA}",
    "{93EA5D52-DDA0-548E-A1E5-23E6E8013E5D}",
    "{F0088652-21CD-5188-9282-77EB51B1F1EA}",
    "{63AC4F76-0FAC-5D0A-9F4C-53DC0C2C3F4D}",
    "{9A8C4CB7-2AEE-552A-95F0-F8764F774033}",
    "{A0CBC08B-7414-5B40-BA8D-DCED2CF9AB5C}",
}};
constexpr GuidRow kExtendedGuids = {{
    "{EEB318DE-577A-5A43-A324-F782817D2E17}",
    "{6D25A104-9454-5965-83E6-E1E9053BDA74}",
    "{9D86E6A1-17D7-518F-A385-284AF028DB51}",
    "{017F50F6-A460-5FB1-BD5F-9B2187CF34FA}",
    "{7BC369FD-068E-580C-B8E5-0C4256B6E48A}",
    "{2673A749-6196-51E3-8E79-ED254E611B24}",
    "{E63D22A6-94DF-5FB2-B31D-63506AF2F02B}",
    "{5CF36070-F77B-5ACB-A8EB-F174C3ED909E}",
    "{3BBA17FA-D578-5E92-A96C-41161C0D36BF}",
    "{6DC2BC4E-B011-55A2-93A8-E41239B42F44}",
    "{8695EC21-C1E2-523D-81CE-95C42947F1E8}",
    "{B7623C8C-F686-573E-86BC-B6C71914E7FE}",
    "{F3892E20-A6E2-5652-8BC7-181637CFF5EE}",
    "{9335A93A-0F1A-5C06-A522-0BB3AFA1DDE6}",
    "{7A54048A-EBC0-5A57-868C-A98657A07CF6}",
    "{961AC63B-5B85-5396-A525-DA29751893C9}",
    "{363AD082-226C-58B9-8DE2-456787F1E27F}",
}};
constexpr GuidRow kIntegerGuids = {{
    "{6683AD63-A44D-56D9-9145-1983839271C2}",
    "{E78BCE03-FCD0-5AAE-8E3C-5EC4FCBFFAF8}",
    "{8A389EA3-5B3A-569D-A6A9-8978D8D42E8D}",
    "{00C80C4E-B404-5767-99D9-0FF138443F25}",
    "{E1DB8933-A45C-54EC-8B9E-EA51F4BF407C}",
    "{7C686860-896F-546A-A233-7294CE24C038}",
    "{B9414048-3E0E-5D65-B3CF-916A7627ABAA}",
    "{5D3FC976-AE1B-5AF9-B988-F8167B1F3F5A}",
    "{D5F3B91F-2A6F-53BF-8F2C-26C760EF005A}",
    "{92A89808-ACAF-5EDE-9834-61E6D257C204}",
    "{4D66CA08-AC71-5E02-9547-FDC05F096F6E}",
    "{7F2AE15E-B49E-57ED-9E43-013CDC1B1D7F}",
    "{B8B42DA8-3061-524A-A03F-12C7DAF9405B}",
    "{D499CA29-607A-5252-89A9-14373DA547A7}",
    "{D1ADA9C3-8529-5DEF-9134-B72399F1E238}",
    "{B9B79F0C-DA08-50B1-9F8E-72432FB9BD54}",
    "{5CF09A96-AC6E-5A3E-934B-EBAEA6BDB3A0}",
}};
constexpr GuidRow kCardinalGuids = {{
    "{DBAB7A46-D169-5D5C-AEC3-D9F79F98B046}",
    "{1BC062A1-65E5-5932-8D9C-835656E71D79}",
    "{0A13BC33-D4F5-5156-BEEA-0B82967501DC}",
    "{2C63D769-3C76-507F-A7A1-078128A706D6}",
    "{D97B53E7-CA2B-5637-AF82-221A401386CB}",
    "{C6693856-21A6-571E-B9C2-23270E1C5EF8}",
    "{D917F3FE-21B9-57E1-9E3D-EF2756A23704}",
    "{866D2220-1273-58CC-B1CD-24A43E56AD7C}",
    "{8B6AA9AF-543F-5A62-9EC8-A528CA4214BB}",
    "{0078C10C-C99F-5590-B620-94F7501C51A7}",
    "{E201F114-DDBA-53A3-A160-914E8214D2FE}",
    "{150001F6-E26C-5B48-A976-2C81F46270F3}",
    "{803AEEA9-B73A-5A3C-8DA2-BE37DEEE1FC4}",
    "{D7D0600F-DA49-55DA-B8DA-8EA9039B0A22}",
    "{5383F12E-2C85-5005-B1BC-49392FA59EE6}",
    "{71693211-A237-5C94-A371-ED5BAFE3DC86}",
    "{3D1DDA7A-ABAA-5D08-9686-936042C9C10D}",
}};
constexpr GuidRow kInt64Guids = {{
    "{A6E420D8-2AC2-55E9-96F3-1D65D8EE5B01}",
    "{F462FD1F-1A26-5455-A5C5-64BB94EFE75D}",
    "{62ADB725-2B76-545C-9CE3-7A0C259FA55E}",
    "{BC2992CD-994D-56F7-BFE7-9088D17688AF}",
    "{03E15D38-92FB-5DD6-9E0F-2FEFFF321D9C}",
    "{2C2506AD-2F03-5834-A965-73AAA577F841}",
    "{6C1F7A30-0E6E-5AEF-B77F-F102135E63DD}",
    "{4C4D1EE4-5F21-5AC9-8EE2-0003EF1C112D}",
    "{0BE2FD89-A5B6-547E-8346-AA44B3B030B0}",
    "{67E792A3-1F4A-5B23-B440-84EFBACE8D07}",
    "{F9A9F452-EA2C-5431-A71B-CED27864FF29}",
    "{86490D02-9ED9-55EF-814A-33F68C4C2775}",
    "{B1549CDB-2DB6-5F8E-BD87-CB79DEE35CBD}",
    "{EE2F5D10-6F7F-5B9C-9600-BFFF5FE5E4D0}",
    "{36DDD589-40E1-595D-A36C-9E8A95A41254}",
    "{B2CFEADC-3960-5F96-8C38-B36A8D5FBC87}",
    "{8D54AC3F-090A-5BE5-9573-393B2C304CBD}",
}};
constexpr GuidRow kPointerGuids = {{
    "{FDF29146-BA4C-54A8-9FF2-E71969EF4BE8}",
    "{DE6A2F0E-F0C3-5CED-91A9-4720C0829F13}",
    "{DD78A827-729E-57BE-9A79-D1C3DB2F2249}",
    "{BEFCA4DD-19D9-5CA3-A077-E243C1D53D5A}",
    "{4F154483-B45F-58F7-8752-238296A6ECF7}",
    "{8A35B083-E1E6-50D0-8E7A-59DD9A4FDA63}",
    "{368366EE-EC27-5FE8-BAA2-31B3440A8214}",
    "{C9ED5836-8D88-5ED0-B766-0548D4B7ED5B}",
    "{78C2147E-1112-5381-B375-16BA57AEBB7C}",
    "{762CB638-DB99-5324-B205-1F221C8C83C9}",
    "{6CADC074-B1A4-5F58-9AF9-A86BE4EAE308}",
    "{5ACE53AA-7054-5A36-92BC-5DAEA2BA2256}",
    "{E7153575-81D3-5741-9E4D-2B706E2DC897}",
    "{53AFA4D1-5BE2-5ED9-A813-B42983309531}",
    "{037FC875-16DD-5C0B-B9E2-B3931BD3E013}",
    "{A46241AD-EB7F-504A-9797-6F8A4D5D42D9}",
    "{C2373741-E1BF-5828-A2BA-028A8DFAC1C7}",
}};
// The last of the twelve lists. The aliases string and Float have none, and their rows in kRows
// carry a null pointer instead.
constexpr GuidRow kTObjectGuids = {{
    "{992BCE1A-69C6-5204-B143-802309AE4426}",
    "{FC940D74-FECC-521B-9843-E2A1CA0024AD}",
    "{59BC5D79-709C-52DC-B840-2508E638AEF9}",
    "{2FD059C4-CA58-553E-B64A-489336347558}",
    "{12F1F736-D9BA-56E3-A0ED-FCDA96EC473E}",
    "{B558549F-E7A4-5B99-B166-1C7266510255}",
    "{596B03CB-0F23-58C0-ACEA-2CA062D8DD30}",
    "{FDFC8D43-EEA7-5A79-8F45-88740968FE74}",
    "{76BA383C-4EEC-54BD-BB09-81C161A786FC}",
    "{BEEB1DC8-0FA1-5651-B078-E33CBA97C3F9}",
    "{209E3099-DF95-53A5-B57B-3D0CA285B923}",
    "{C39296B0-C525-512E-93F0-7A1823FEA94E}",
    "{632E617F-8F11-53C4-A1B7-7A8A79615929}",
    "{5B0A48CC-B139-5718-A2D3-7840CCB23890}",
    "{530D022B-4DD2-548E-B66B-C91D9C033969}",
    "{AC163F25-AFBF-558A-81F6-3A924F3F9FDD}",
    "{AE0877DB-FCE5-5775-82F3-93AF9951BBE3}",
}};

// What differs between the rows; every other name is the IInterface row's with "Intf"
// replaced by the row's stem.
struct RowDefinition {
  // All these fields are plain strings filled by position, so the compiler cannot catch two
  // swapped columns in kRows. typeName is the name the lookups compare, while stem is the part
  // that goes into derived names; they differ for AnsiString (AnsiStr) and Pointer (Ptr), for
  // example. Defines and undefs are lists separated by semicolons. A column without a value has to
  // be an empty string and not null, because makeRow assigns each one to a std::string.
  const char *typeName, *stem, *condition, *defines, *undefs, *alias, *aliasCondition, *defaultValue, *constKeyword,
      *ownershipParameterName, *releaserFunctionName, *releaseEventName, *getterFunctionName, *setterProcedureName,
      *parameterName, *dynArrayTypeName, *arrayPropertyName, *baseContainerClassName, *baseCollectionClassName;
  // With a null pointer makeRow leaves the identifier attributes of the row as empty strings.
  const GuidRow* guids;  // nullptr for the aliases
};

// The position of a row is its number everywhere else: in the references and lists below, in
// KnownAllTypeRow and in the pairs of known_maps.cpp. Reordering rows would silently change which
// types those refer to. Defines and undefs complement each other: a row that defines REFCOUNTED
// undefines ZEROINIT, and the reverse. The const keyword contains its own trailing space, and it
// is empty for Integer, Cardinal, Pointer and TObject. TObject alone is OWNABLE, has an ownership
// parameter and has an empty stem.
constexpr RowDefinition kRows[kKnownAllTypeCount] = {
    {"IInterface", "Intf", "", "REFCOUNTED", "ZEROINIT;GENERIC", "", "", "nil", "const ", "", "FreeObject", "OnFreeObject", "GetObject", "SetObject", "AInterface", "TDynIInterfaceArray", "Objects", "TQelIntfAbstractContainer", "", &kIInterfaceGuids},
    {"AnsiString", "AnsiStr", "", "REFCOUNTED", "ZEROINIT;GENERIC", "string", "CONTAINER_ANSISTR", "''", "const ", "", "FreeString", "OnFreeString", "GetString", "SetString", "AString", "TDynAnsiStringArray", "Strings", "TQelAnsiStrAbstractContainer", "TQelAnsiStrAbstractCollection", &kAnsiStringGuids},
    {"WideString", "WideStr", "", "REFCOUNTED", "ZEROINIT;GENERIC", "string", "CONTAINER_WIDESTR", "''", "const ", "", "FreeString", "OnFreeString", "GetString", "SetString", "AString", "TDynWideStringArray", "Strings", "TQelWideStrAbstractContainer", "TQelWideStrAbstractCollection", &kWideStringGuids},
    {"UnicodeString", "UnicodeStr", "SUPPORTS_UNICODE_STRING", "REFCOUNTED", "ZEROINIT;GENERIC", "string", "CONTAINER_UNICODESTR", "''", "const ", "", "FreeString", "OnFreeString", "GetString", "SetString", "AString", "TDynUnicodeStringArray", "Strings", "TQelUnicodeStrAbstractContainer", "TQelUnicodeStrAbstractCollection", &kUnicodeStringGuids},
    {"string", "Str", "", "REFCOUNTED", "ZEROINIT;GENERIC", "", "", "''", "const ", "", "", "", "GetString", "SetString", "AString", "TDynStringArray", "Strings", "", "", nullptr},
    {"Single", "Single", "", "ZEROINIT", "GENERIC;REFCOUNTED", "Float", "MATH_SINGLE_PRECISION", "0.0", "const ", "", "FreeSingle", "OnFreeSingle", "GetValue", "SetValue", "AValue", "TDynSingleArray", "Values", "TQelSingleAbstractContainer", "", &kSingleGuids},
    {"Double", "Double", "", "ZEROINIT", "GENERIC;REFCOUNTED", "Float", "MATH_DOUBLE_PRECISION", "0.0", "const ", "", "FreeDouble", "OnFreeDouble", "GetValue", "SetValue", "AValue", "TDynDoubleArray", "Values", "TQelDoubleAbstractContainer", "", &kDoubleGuids},
    {"Extended", "Extended", "", "ZEROINIT", "GENERIC;REFCOUNTED", "Float", "MATH_EXTENDED_PRECISION", "0.0", "const ", "", "FreeExtended", "OnFreeExtended", "GetValue", "SetValue", "AValue", "TDynExtendedArray", "Values", "TQelExtendedAbstractContainer", "", &kExtendedGuids},
    {"Float", "Float", "", "ZEROINIT", "GENERIC;REFCOUNTED", "", "", "0.0", "const ", "", "", "", "GetValue", "SetValue", "AValue", "TDynFloatArray", "Values", "", "", nullptr},
    {"Integer", "Integer", "", "ZEROINIT", "GENERIC;REFCOUNTED", "", "", "0", "", "", "FreeInteger", "OnFreeInteger", "GetValue", "SetValue", "AValue", "TDynIntegerArray", "Values", "TQelIntegerAbstractContainer", "", &kIntegerGuids},
    {"Cardinal", "Cardinal", "", "ZEROINIT", "GENERIC;REFCOUNTED", "", "", "0", "", "", "FreeCardinal", "OnFreeCardinal", "GetValue", "SetValue", "AValue", "TDynCardinalArray", "Values", "TQelCardinalAbstractContainer", "", &kCardinalGuids},
    {"Int64", "Int64", "", "ZEROINIT", "GENERIC;REFCOUNTED", "", "", "0", "const ", "", "FreeInt64", "OnFreeInt64", "GetValue", "SetValue", "AValue", "TDynInt64Array", "Values", "TQelInt64AbstractContainer", "", &kInt64Guids},
    {"Pointer", "Ptr", "", "ZEROINIT", "GENERIC;REFCOUNTED", "", "", "nil", "", "", "FreePointer", "OnFreePointer", "GetPointer", "SetPointer", "APtr", "TDynPointerArray", "Pointers", "TQelPtrAbstractContainer", "", &kPointerGuids},
    {"TObject", "", "", "OWNABLE;ZEROINIT", "GENERIC;REFCOUNTED", "", "", "nil", "", "AOwnsObjects", "FreeObject", "OnFreeObject", "GetObject", "SetObject", "AObject", "TDynObjectArray", "Objects", "TQelAbstractContainer", "", &kTObjectGuids},
};

// The names of the IInterface row that the stem rule derives the others from.
constexpr std::pair<A, const char*> kInterfaceNames[] = {
    {A::taOwnershipInterfaceName, "IQelIntfOwner"},
    {A::taReleaseEventTypeName, "TFreeIntfEvent"},
    {A::taIterateProcedureTypeName, "TIntfIterateProcedure"},
    {A::taIterateProcedureName, "Iterate"},
    {A::taApplyFunctionTypeName, "TIntfApplyFunction"},
    {A::taApplyProcedureName, "Apply"},
    {A::taCompareFunctionTypeName, "TIntfCompare"},
    {A::taSimpleCompareFunctionName, "IntfSimpleCompare"},
    {A::taEqualityCompareFunctionTypeName, "TIntfEqualityCompare"},
    {A::taSimpleEqualityCompareFunctionName, "IntfSimpleEqualityCompare"},
    {A::taHashConvertFunctionTypeName, "TIntfHashConvert"},
    {A::taSimpleHashConvertFunctionName, "IntfSimpleHashConvert"},
    {A::taContainerInterfaceName, "IQelIntfContainer"},
    {A::taFlatContainerInterfaceName, "IQelIntfFlatContainer"},
    {A::taEqualityComparerInterfaceName, "IQelIntfEqualityComparer"},
    {A::taComparerInterfaceName, "IQelIntfComparer"},
    {A::taHashConverterInterfaceName, "IQelIntfHashConverter"},
    {A::taIteratorInterfaceName, "IQelIntfIterator"},
    {A::taBinaryTreeIteratorInterfaceName, "IQelIntfBinaryTreeIterator"},
    {A::taBinaryTreeNodeTypeName, "TQelIntfBinaryNode"},
    {A::taBinaryTreeClassName, "TQelIntfBinaryTree"},
    {A::taBinaryTreeBaseIteratorClassName, "TQelIntfBinaryTreeIterator"},
    {A::taBinaryTreePreOrderIteratorClassName, "TQelPreOrderIntfBinaryTreeIterator"},
    {A::taBinaryTreeInOrderIteratorClassName, "TQelInOrderIntfBinaryTreeIterator"},
    {A::taBinaryTreePostOrderIteratorClassName, "TQelPostOrderIntfBinaryTreeIterator"},
    {A::taCollectionInterfaceName, "IQelIntfCollection"},
    {A::taListInterfaceName, "IQelIntfList"},
    {A::taSortProcedureTypeName, "TIntfSortProc"},
    {A::taSortProcedureName, "Sort"},
    {A::taQuickSortProcedureName, "QuickSort"},
    {A::taFindFunctionName, "Find"},
    {A::taCountObjectFunctionName, "CountObject"},
    {A::taCopyProcedureName, "Copy"},
    {A::taGenerateProcedureName, "Generate"},
    {A::taFillProcedureName, "Fill"},
    {A::taReverseProcedureName, "Reverse"},
    {A::taArrayInterfaceName, "IQelIntfArray"},
    {A::taArrayListClassName, "TQelIntfArrayList"},
    {A::taArrayIteratorClassName, "TQelIntfArrayIterator"},
    {A::taLinkedListItemClassName, "TQelIntfLinkedListItem"},
    {A::taLinkedListClassName, "TQelIntfLinkedList"},
    {A::taLinkedListIteratorClassName, "TQelIntfLinkedListIterator"},
    {A::taVectorClassName, "TQelIntfVector"},
    {A::taVectorIteratorClassName, "TQelIntfVectorIterator"},
    {A::taSetInterfaceName, "IQelIntfSet"},
    {A::taArraySetClassName, "TQelIntfArraySet"},
    {A::taHashSetBucketTypeName, "TQelIntfHashSetBucket"},
    {A::taHashSetClassName, "TQelIntfHashSet"},
    {A::taHashSetIteratorClassName, "TQelIntfHashSetIterator"},
    {A::taTreeIteratorInterfaceName, "IQelIntfTreeIterator"},
    {A::taTreeInterfaceName, "IQelIntfTree"},
    {A::taTreeNodeClassName, "TQelIntfTreeNode"},
    {A::taTreeClassName, "TQelIntfTree"},
    {A::taTreeBaseIteratorClassName, "TQelIntfTreeIterator"},
    {A::taTreePreOrderIteratorClassName, "TQelPreOrderIntfTreeIterator"},
    {A::taTreePostOrderIteratorClassName, "TQelPostOrderIntfTreeIterator"},
    {A::taQueueInterfaceName, "IQelIntfQueue"},
    {A::taQueueClassName, "TQelIntfQueue"},
    {A::taSortedSetInterfaceName, "IQelIntfSortedSet"},
    {A::taStackInterfaceName, "IQelIntfStack"},
    {A::taStackClassName, "TQelIntfStack"},
};

TTypeAttributes makeRow(const RowDefinition& row) {
  TTypeAttributes values;
  const auto set = [&values](A id, const char* value) { values[Ord(id)] = value; };
  set(A::taTypeName, row.typeName);
  set(A::taCondition, row.condition);
  set(A::taDefines, row.defines);
  set(A::taUndefs, row.undefs);
  set(A::taAlias, row.alias);
  set(A::taAliasCondition, row.aliasCondition);
  set(A::taDefaultValue, row.defaultValue);
  set(A::taConstKeyword, row.constKeyword);
  set(A::taOwnershipParameterName, row.ownershipParameterName);
  set(A::taReleaserFunctionName, row.releaserFunctionName);
  set(A::taReleaseEventName, row.releaseEventName);
  set(A::taGetterFunctionName, row.getterFunctionName);
  set(A::taSetterProcedureName, row.setterProcedureName);
  set(A::taParameterName, row.parameterName);
  set(A::taDynArrayTypeName, row.dynArrayTypeName);
  set(A::taMoveArrayProcedureName, "MoveArray");
  set(A::taArrayPropertyName, row.arrayPropertyName);
  set(A::taBaseContainerClassName, row.baseContainerClassName);
  set(A::taBaseCollectionClassName, row.baseCollectionClassName);
  for (const auto& [id, name] : kInterfaceNames) values[Ord(id)] = StringReplace(name, "Intf", row.stem);
  const std::string typeName = row.typeName;
  if (typeName == "string") {
    set(A::taContainerInterfaceName, "");
    set(A::taFlatContainerInterfaceName, "");
  } else if (typeName == "TObject") {
    set(A::taOwnershipInterfaceName, "IQelObjectOwner");
    set(A::taReleaseEventTypeName, "TFreeObjectEvent");
  }
  if (row.guids) {
    std::size_t next = 0;
    for (int i = 0; i < std::ssize(TypeAttributeInfos); ++i)
      if (TypeAttributeInfos[i].IsGUID) values[i] = (*row.guids)[next++];
  }
  return values;
}

const std::array<TTypeAttributes, kKnownAllTypeCount>& rows() {
  static const std::array<TTypeAttributes, kKnownAllTypeCount> table = [] {
    std::array<TTypeAttributes, kKnownAllTypeCount> made;
    for (int i = 0; i < std::ssize(kRows); ++i) made[i] = makeRow(kRows[i]);
    return made;
  }();
  return table;
}

}  // namespace

// Each name is bound to its type's position in kRows by a number written by hand, so these have to
// be adjusted when rows are inserted or moved.
const TTypeAttributes& IInterfaceKnownType = rows()[0];
const TTypeAttributes& AnsiStringKnownType = rows()[1];
const TTypeAttributes& WideStringKnownType = rows()[2];
const TTypeAttributes& UnicodeStringKnownType = rows()[3];
// An alias row: it has names like the others but no interface identifiers and no base container
// class. The rows for AnsiString, WideString and UnicodeString name it in their alias column, each
// with its own condition.
const TTypeAttributes& StringKnownType = rows()[4];
const TTypeAttributes& SingleKnownType = rows()[5];
const TTypeAttributes& DoubleKnownType = rows()[6];
const TTypeAttributes& ExtendedKnownType = rows()[7];
// The alias for Single, Double and Extended, each of which names it together with its own
// precision condition.
const TTypeAttributes& FloatKnownType = rows()[8];
const TTypeAttributes& IntegerKnownType = rows()[9];
const TTypeAttributes& CardinalKnownType = rows()[10];
const TTypeAttributes& Int64KnownType = rows()[11];
const TTypeAttributes& PointerKnownType = rows()[12];
// Its empty stem gives names without a type part, such as TQelVector and IQelList.
const TTypeAttributes& TObjectKnownType = rows()[13];

// Lists the table in its own order, so an index here equals the position in kRows. IsKnownType
// goes through it and dereferences each entry, so none may be left null.
const std::array<PKnownTypeAttributes, kKnownAllTypeCount> KnownAllTypes = {
    &rows()[0],
    &rows()[1],
    &rows()[2],
    &rows()[3],
    &rows()[4],
    &rows()[5],
    &rows()[6],
    &rows()[7],
    &rows()[8],
    &rows()[9],
    &rows()[10],
    &rows()[11],
    &rows()[12],
    &rows()[13],
};

// Leaves out positions 4 and 8, the aliases string and Float. Later types move up as a result:
// Integer is 9 in KnownAllTypes but 7 here, so an index into this list must not be passed to
// KnownAllTypeRow.
const std::array<PKnownTypeAttributes, kKnownTrueTypeCount> KnownTrueTypes = {
    &rows()[0],
    &rows()[1],
    &rows()[2],
    &rows()[3],
    &rows()[5],
    &rows()[6],
    &rows()[7],
    &rows()[9],
    &rows()[10],
    &rows()[11],
    &rows()[12],
    &rows()[13],
};

// Reads the table through rows() and not through KnownAllTypes, so it also works before that list
// has been initialized. The at() call throws std::out_of_range for 14 and above, and for negative
// numbers too, since they turn into very large unsigned ones.
PKnownTypeAttributes KnownAllTypeRow(int index) { return &rows().at(index); }

// Finds a type by its full name, ignoring case, and includes the aliases. Thus pointer finds the
// Pointer row, but its stem Ptr finds nothing, and string returns the alias row and not one of the
// three string types it can stand for.
PKnownTypeAttributes IsKnownType(std::string_view TypeName) {
  for (PKnownTypeAttributes row : KnownAllTypes)
    if (SameText((*row)[Ord(A::taTypeName)], TypeName)) return row;
  // Callers have to test for null, the result for a name that is not in the table, including an
  // empty one.
  return nullptr;
}

std::string KnownTypeStem(PKnownTypeAttributes row) {
  for (int i = 0; i < std::ssize(kRows); ++i)
    if (&rows()[i] == row) return kRows[i].stem;
  return "";
}

}  // namespace qel
