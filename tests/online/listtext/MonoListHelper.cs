// Test helper: writes and reads list texts with Mono's BinaryFormatter, the independent
// implementation the codec is checked against.
//
// One command a line on stdin, one answer a line on stdout, fields separated by tabs.
// Elements: strings as Base64 of their UTF-8 bytes ("~" for null), integers in decimal,
// floats as the 8 hex digits of their bits.
//   write <add|distinct|trim> <string|int|float> <elements...>  ->  ok <Base64 of GetBuffer()>
//     add: elements added one by one, equal strings being one interned object;
//     distinct: the same, every string a separate object; trim: add, then TrimExcess.
//   read <list text>  ->  <string|int|float> <elements...>  or  error <message>
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

static class MonoListHelper {
    static string FloatBits(float value) {
        return BitConverter.ToUInt32(BitConverter.GetBytes(value), 0).ToString("X8");
    }

    static float FloatFromBits(string hex) {
        uint bits = Convert.ToUInt32(hex, 16);
        return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0);
    }

    static string StringField(string value) {
        return value == null ? "~" : Convert.ToBase64String(Encoding.UTF8.GetBytes(value));
    }

    static string StringFromField(string field, bool distinct) {
        if (field == "~") return null;
        string value = Encoding.UTF8.GetString(Convert.FromBase64String(field));
        return distinct ? new string(value.ToCharArray()) : String.Intern(value);
    }

    static string Write(string[] fields) {
        string mode = fields[1];
        string type = fields[2];
        object list;
        if (type == "string") {
            var strings = new List<string>();
            for (int i = 3; i < fields.Length; i++) strings.Add(StringFromField(fields[i], mode == "distinct"));
            if (mode == "trim") strings.TrimExcess();
            list = strings;
        } else if (type == "int") {
            var ints = new List<int>();
            for (int i = 3; i < fields.Length; i++) ints.Add(Int32.Parse(fields[i]));
            if (mode == "trim") ints.TrimExcess();
            list = ints;
        } else {
            var floats = new List<float>();
            for (int i = 3; i < fields.Length; i++) floats.Add(FloatFromBits(fields[i]));
            if (mode == "trim") floats.TrimExcess();
            list = floats;
        }
        var stream = new MemoryStream();
        new BinaryFormatter().Serialize(stream, list);
        return "ok\t" + Convert.ToBase64String(stream.GetBuffer());
    }

    static string Read(string text) {
        object list;
        try {
            list = new BinaryFormatter().Deserialize(new MemoryStream(Convert.FromBase64String(text)));
        } catch (Exception e) {
            return "error\t" + e.GetType().Name + ": " + e.Message.Replace('\n', ' ');
        }
        var answer = new StringBuilder();
        if (list is List<string>) {
            answer.Append("string");
            foreach (string s in (List<string>)list) answer.Append('\t').Append(StringField(s));
        } else if (list is List<int>) {
            answer.Append("int");
            foreach (int n in (List<int>)list) answer.Append('\t').Append(n);
        } else if (list is List<float>) {
            answer.Append("float");
            foreach (float f in (List<float>)list) answer.Append('\t').Append(FloatBits(f));
        } else {
            answer.Append("error\tunexpected object ").Append(list == null ? "null" : list.GetType().FullName);
        }
        return answer.ToString();
    }

    static int Main() {
        System.Threading.Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
        string line;
        while ((line = Console.In.ReadLine()) != null) {
            string[] fields = line.Split('\t');
            Console.Out.WriteLine(fields[0] == "write" ? Write(fields) : Read(fields[1]));
        }
        return 0;
    }
}
