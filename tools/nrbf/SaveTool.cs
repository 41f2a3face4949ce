// The save records as C# classes and a small driver around the runtime's BinaryFormatter, the standard
// writer and reader of the binary object-graph format. The interop tests and the benchmark script use it to
// compare our codec with the standard one:
//   SaveTool.exe library                 prints the library name this assembly writes into its files
//   SaveTool.exe write-cases DIR         writes DIR/<case>.nrbf for every named case and DIR/<case>.txt, the
//                                        canonical dump of what the standard reader reads back from it
//   SaveTool.exe dump FILE [OUT]         reads FILE (any library name) and prints its canonical dump, or
//                                        writes it to OUT; several FILE OUT pairs may follow
//   SaveTool.exe bench ITERATIONS        times write and read of the default graph (nanoseconds per
//                                        operation, median and best of five rounds of ITERATIONS each)
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class GameData {
  public PlayerData m_PlayerData;
  public CharacterData m_CharacterData;
  public WeaponData m_WeaponData;
  public int CurrentEpisode;
  public int CurrentLevel;
  public EpisodeData[] m_EpisodeData;

  public GameData() {
    m_PlayerData = new PlayerData(0);
    m_CharacterData = new CharacterData(0);
    m_WeaponData = new WeaponData();
    CurrentEpisode = 0;
    CurrentLevel = 0;
    m_EpisodeData = new EpisodeData[1];
    m_EpisodeData[0] = new EpisodeData(10, true);
    for (int i = 0; i < 10; i++) {
      m_EpisodeData[0].m_LevelData[i] = new LevelData("Level" + (i + 1), i == 0);
    }
  }
}

[Serializable]
public class PlayerData {
  public int PlayerCoins;
  public PlayerData(int Coins) { PlayerCoins = Coins; }
}

[Serializable]
public class CharacterData {
  public int CurrentCharacter;
  public CharacterData(int currentcharacter) { CurrentCharacter = currentcharacter; }
}

[Serializable]
public class WeaponData {
  public int CurrentLightWeapon;
  public int CurrentHeavyWeapon;
  public int CurrentRangedWeapon;
  public WeaponCategoriesData[] m_Weapons;

  public WeaponData() {
    CurrentLightWeapon = 0;
    CurrentHeavyWeapon = 0;
    CurrentRangedWeapon = 0;
    m_Weapons = new WeaponCategoriesData[2];
    for (int c = 0; c < m_Weapons.Length; c++) {
      m_Weapons[c] = new WeaponCategoriesData(5);
      for (int w = 0; w < 5; w++) m_Weapons[c].Weapon[w] = new WeaponSelectionData(w == 0);
    }
  }
}

[Serializable]
public class WeaponCategoriesData {
  public WeaponSelectionData[] Weapon;
  public WeaponCategoriesData(int size) { Weapon = new WeaponSelectionData[size]; }
}

[Serializable]
public class WeaponSelectionData {
  public string Name;
  public bool unlock;
  public WeaponSelectionData(bool isunlock) { Name = "Weapon"; unlock = isunlock; }
}

[Serializable]
public class EpisodeData {
  public int EpisodeTotalLevel;
  public bool Unlock;
  public LevelData[] m_LevelData;
  public EpisodeData(int TotalLevel, bool isUnlock) {
    EpisodeTotalLevel = TotalLevel;
    Unlock = isUnlock;
    m_LevelData = new LevelData[TotalLevel];
  }
}

[Serializable]
public class LevelData {
  public string LevelSceneName;
  public bool Unlock;
  public LevelData(string sceneName, bool isUnlock) { LevelSceneName = sceneName; Unlock = isUnlock; }
}

// Files from other builds name other libraries; the eight classes (and arrays of them) are ours whatever
// library a file names, and nothing else is accepted.
sealed class SaveBinder : SerializationBinder {
  static readonly HashSet<string> Allowed = new HashSet<string> {
    "GameData", "PlayerData", "CharacterData", "WeaponData", "WeaponCategoriesData", "WeaponSelectionData",
    "EpisodeData", "LevelData"
  };

  public override Type BindToType(string assemblyName, string typeName) {
    string element = typeName.EndsWith("[]") ? typeName.Substring(0, typeName.Length - 2) : typeName;
    if (!Allowed.Contains(element)) throw new SerializationException("unexpected type " + typeName);
    return typeof(GameData).Assembly.GetType(typeName, true);
  }
}

static class Dump {
  public static string Of(GameData g) {
    var sb = new StringBuilder();
    GameData(sb, "", g);
    return sb.ToString();
  }

  static void Line(StringBuilder sb, string path, string value) { sb.Append(path).Append('=').Append(value).Append('\n'); }
  static void Int(StringBuilder sb, string path, int v) { Line(sb, path, v.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
  static void Bool(StringBuilder sb, string path, bool v) { Line(sb, path, v ? "true" : "false"); }
  static bool Null(StringBuilder sb, string path, object o) {
    if (o != null) return false;
    Line(sb, path, "<null>");
    return true;
  }

  static void Str(StringBuilder sb, string path, string s) {
    if (Null(sb, path, s)) return;
    sb.Append(path).Append('=');
    for (int i = 0; i < s.Length; i++) {
      char c = s[i];
      if (char.IsHighSurrogate(c) && i + 1 < s.Length && char.IsLowSurrogate(s[i + 1])) {
        sb.Append(c).Append(s[i + 1]);
        i++;
      } else if (char.IsSurrogate(c) || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F)) {
        sb.Append("\\u").Append(((int)c).ToString("X4"));
      } else if (c == '\\') {
        sb.Append("\\\\");
      } else if (c == '\t') {
        sb.Append("\\t");
      } else if (c == '\n') {
        sb.Append("\\n");
      } else if (c == '\r') {
        sb.Append("\\r");
      } else {
        sb.Append(c);
      }
    }
    sb.Append('\n');
  }

  static bool ArrayHead(StringBuilder sb, string path, Array a) {
    if (Null(sb, path, a)) return false;
    Int(sb, path + ".Length", a.Length);
    return true;
  }

  static string Join(string prefix, string name) { return prefix.Length == 0 ? name : prefix + "." + name; }

  static void GameData(StringBuilder sb, string p, GameData g) {
    if (p.Length > 0 && Null(sb, p, g)) return;
    PlayerData(sb, Join(p, "m_PlayerData"), g.m_PlayerData);
    CharacterData(sb, Join(p, "m_CharacterData"), g.m_CharacterData);
    WeaponData(sb, Join(p, "m_WeaponData"), g.m_WeaponData);
    Int(sb, Join(p, "CurrentEpisode"), g.CurrentEpisode);
    Int(sb, Join(p, "CurrentLevel"), g.CurrentLevel);
    string ep = Join(p, "m_EpisodeData");
    if (ArrayHead(sb, ep, g.m_EpisodeData)) {
      for (int i = 0; i < g.m_EpisodeData.Length; i++) EpisodeData(sb, ep + "[" + i + "]", g.m_EpisodeData[i]);
    }
  }

  static void PlayerData(StringBuilder sb, string p, PlayerData d) {
    if (Null(sb, p, d)) return;
    Int(sb, p + ".PlayerCoins", d.PlayerCoins);
  }

  static void CharacterData(StringBuilder sb, string p, CharacterData d) {
    if (Null(sb, p, d)) return;
    Int(sb, p + ".CurrentCharacter", d.CurrentCharacter);
  }

  static void WeaponData(StringBuilder sb, string p, WeaponData d) {
    if (Null(sb, p, d)) return;
    Int(sb, p + ".CurrentLightWeapon", d.CurrentLightWeapon);
    Int(sb, p + ".CurrentHeavyWeapon", d.CurrentHeavyWeapon);
    Int(sb, p + ".CurrentRangedWeapon", d.CurrentRangedWeapon);
    string w = p + ".m_Weapons";
    if (ArrayHead(sb, w, d.m_Weapons)) {
      for (int i = 0; i < d.m_Weapons.Length; i++) WeaponCategoriesData(sb, w + "[" + i + "]", d.m_Weapons[i]);
    }
  }

  static void WeaponCategoriesData(StringBuilder sb, string p, WeaponCategoriesData d) {
    if (Null(sb, p, d)) return;
    string w = p + ".Weapon";
    if (ArrayHead(sb, w, d.Weapon)) {
      for (int i = 0; i < d.Weapon.Length; i++) WeaponSelectionData(sb, w + "[" + i + "]", d.Weapon[i]);
    }
  }

  static void WeaponSelectionData(StringBuilder sb, string p, WeaponSelectionData d) {
    if (Null(sb, p, d)) return;
    Str(sb, p + ".Name", d.Name);
    Bool(sb, p + ".unlock", d.unlock);
  }

  static void EpisodeData(StringBuilder sb, string p, EpisodeData d) {
    if (Null(sb, p, d)) return;
    Int(sb, p + ".EpisodeTotalLevel", d.EpisodeTotalLevel);
    Bool(sb, p + ".Unlock", d.Unlock);
    string l = p + ".m_LevelData";
    if (ArrayHead(sb, l, d.m_LevelData)) {
      for (int i = 0; i < d.m_LevelData.Length; i++) LevelData(sb, l + "[" + i + "]", d.m_LevelData[i]);
    }
  }

  static void LevelData(StringBuilder sb, string p, LevelData d) {
    if (Null(sb, p, d)) return;
    Str(sb, p + ".LevelSceneName", d.LevelSceneName);
    Bool(sb, p + ".Unlock", d.Unlock);
  }
}

// The named cases. Equal strings are either one literal (the compiler interns it, so every use is one
// instance, as our writer treats equal strings) or built at run time with distinct values; two distinct
// instances with one value would be written twice by the standard writer and once by ours.
static class Cases {
  public static readonly string[] Names = { "default", "varied", "unicode", "negative", "nulls", "shared", "empty" };

  public static GameData Make(string name) {
    switch (name) {
      case "default": return new GameData();
      case "varied": return Varied();
      case "unicode": return Unicode();
      case "negative": return Negative();
      case "nulls": return Nulls();
      case "shared": return Shared();
      case "empty": return Empty();
    }
    throw new ArgumentException("unknown case " + name);
  }

  static GameData Varied() {
    var g = new GameData();
    g.m_PlayerData.PlayerCoins = 123456;
    g.m_CharacterData.CurrentCharacter = 3;
    g.m_WeaponData.CurrentLightWeapon = 1;
    g.m_WeaponData.CurrentHeavyWeapon = 4;
    g.m_WeaponData.CurrentRangedWeapon = 2;
    g.m_WeaponData.m_Weapons = new WeaponCategoriesData[3];
    for (int c = 0; c < 3; c++) {
      g.m_WeaponData.m_Weapons[c] = new WeaponCategoriesData(c + 2);
      for (int w = 0; w < c + 2; w++) {
        var s = new WeaponSelectionData(w % 2 == 1);
        s.Name = "Blade" + c + "-" + w;
        g.m_WeaponData.m_Weapons[c].Weapon[w] = s;
      }
    }
    g.CurrentEpisode = 2;
    g.CurrentLevel = 7;
    g.m_EpisodeData = new EpisodeData[3];
    for (int e = 0; e < 3; e++) {
      int total = 4 + 3 * e;
      g.m_EpisodeData[e] = new EpisodeData(total, e != 1);
      for (int l = 0; l < total; l++) {
        g.m_EpisodeData[e].m_LevelData[l] = new LevelData("Episode" + (e + 1) + "Level" + (l + 1), (l + e) % 3 == 0);
      }
    }
    return g;
  }

  static GameData Unicode() {
    var g = new GameData();
    string[] names = {
      "Übung – Straße", "Уровень первый", "第三关", "🎮 Spiel 🏆", "tab\there", "line\nfeed\r\nend",
      "back\\slash \"quoted\"", "nul\u0000bell\u0007del\u007fnel\u0085", "lone \ud800 high", "lone \udc00 low",
      "", "=<null>"
    };
    var levels = new LevelData[names.Length];
    for (int i = 0; i < names.Length; i++) levels[i] = new LevelData(names[i], i % 2 == 0);
    g.m_EpisodeData[0] = new EpisodeData(names.Length, true);
    g.m_EpisodeData[0].m_LevelData = levels;
    g.m_WeaponData.m_Weapons[1].Weapon[2].Name = "Ēpée ⚔";
    return g;
  }

  static GameData Negative() {
    var g = new GameData();
    g.m_PlayerData.PlayerCoins = -20;
    g.m_CharacterData.CurrentCharacter = -1;
    g.m_WeaponData.CurrentLightWeapon = int.MinValue;
    g.m_WeaponData.CurrentHeavyWeapon = int.MaxValue;
    g.m_WeaponData.CurrentRangedWeapon = -256;
    g.CurrentEpisode = -65536;
    g.CurrentLevel = -2;
    g.m_EpisodeData[0].EpisodeTotalLevel = -10;
    return g;
  }

  // Null members of every kind and runs of null slots of length 1, 2, 255, 256 and more, at the start, in
  // the middle and at the end of arrays.
  static GameData Nulls() {
    var g = new GameData();
    g.m_PlayerData = null;
    g.m_WeaponData.m_Weapons[0].Weapon[1] = null;
    g.m_WeaponData.m_Weapons[0].Weapon[2] = null;
    g.m_WeaponData.m_Weapons[0].Weapon[4] = null;
    g.m_WeaponData.m_Weapons[1] = null;
    g.m_WeaponData.m_Weapons[0].Weapon[3].Name = null;
    g.m_EpisodeData = new EpisodeData[6];
    g.m_EpisodeData[0] = new EpisodeData(600, true);
    LevelData[] l = g.m_EpisodeData[0].m_LevelData;
    // Leaves runs of 1, 1, 255, 256 and 80 empty slots.
    int[] filled = { 1, 3, 4, 260, 517, 518, 599 };
    foreach (int i in filled) l[i] = new LevelData("Level" + (i + 1), i == 1);
    l[4].LevelSceneName = null;
    g.m_EpisodeData[2] = new EpisodeData(3, false);
    g.m_EpisodeData[2].m_LevelData = null;
    g.m_EpisodeData[3] = new EpisodeData(0, false);
    g.m_EpisodeData[4] = new EpisodeData(5000, false);
    g.m_EpisodeData[4].m_LevelData[0] = new LevelData("Only", false);
    return g;
  }

  // One instance reached along several paths: a level twice in one array and once in another episode, an
  // episode twice, a weapon array shared by both categories, a category twice.
  static GameData Shared() {
    var g = new GameData();
    LevelData twice = g.m_EpisodeData[0].m_LevelData[2];
    g.m_EpisodeData[0].m_LevelData[5] = twice;
    var second = new EpisodeData(2, false);
    second.m_LevelData[0] = twice;
    second.m_LevelData[1] = new LevelData("Bonus", true);
    g.m_EpisodeData = new EpisodeData[] { g.m_EpisodeData[0], second, g.m_EpisodeData[0] };
    g.m_WeaponData.m_Weapons[1].Weapon = g.m_WeaponData.m_Weapons[0].Weapon;
    g.m_WeaponData.m_Weapons = new WeaponCategoriesData[] { g.m_WeaponData.m_Weapons[0], g.m_WeaponData.m_Weapons[1], g.m_WeaponData.m_Weapons[0] };
    return g;
  }

  static GameData Empty() {
    var g = new GameData();
    g.m_CharacterData = null;
    g.m_WeaponData.m_Weapons = new WeaponCategoriesData[0];
    g.m_EpisodeData = null;
    return g;
  }
}

static class Program {
  static readonly UTF8Encoding Utf8 = new UTF8Encoding(false);

  static GameData Read(string path) {
    var formatter = new BinaryFormatter();
    formatter.Binder = new SaveBinder();
    using (var stream = File.OpenRead(path)) {
      object root = formatter.Deserialize(stream);
      var data = root as GameData;
      if (data == null) throw new SerializationException("root is " + (root == null ? "null" : root.GetType().Name) + ", not GameData");
      return data;
    }
  }

  static void Write(string path, GameData data) {
    using (var stream = File.Create(path)) new BinaryFormatter().Serialize(stream, data);
  }

  static void WriteCases(string dir) {
    Directory.CreateDirectory(dir);
    File.WriteAllText(Path.Combine(dir, "library.txt"), typeof(GameData).Assembly.FullName, Utf8);
    foreach (string name in Cases.Names) {
      string file = Path.Combine(dir, name + ".nrbf");
      Write(file, Cases.Make(name));
      File.WriteAllText(Path.Combine(dir, name + ".txt"), Dump.Of(Read(file)), Utf8);
    }
  }

  // Five rounds of each, after a warm-up, and the median and best rounds: as bench_nrbf's repetitions report it.
  static void Bench(int iterations) {
    var formatter = new BinaryFormatter();
    var data = new GameData();
    byte[] bytes;
    using (var ms = new MemoryStream()) { formatter.Serialize(ms, data); bytes = ms.ToArray(); }
    for (int i = 0; i < iterations / 10 + 1; i++) {
      using (var ms = new MemoryStream()) formatter.Serialize(ms, data);
      using (var ms = new MemoryStream(bytes)) formatter.Deserialize(ms);
    }
    const int rounds = 5;
    var write = new double[rounds];
    var read = new double[rounds];
    for (int r = 0; r < rounds; r++) {
      var watch = Stopwatch.StartNew();
      for (int i = 0; i < iterations; i++) {
        using (var ms = new MemoryStream()) formatter.Serialize(ms, data);
      }
      write[r] = watch.Elapsed.TotalMilliseconds * 1e6 / iterations;
      watch.Restart();
      for (int i = 0; i < iterations; i++) {
        using (var ms = new MemoryStream(bytes)) {
          if (!(formatter.Deserialize(ms) is GameData)) throw new SerializationException("bad root");
        }
      }
      read[r] = watch.Elapsed.TotalMilliseconds * 1e6 / iterations;
    }
    Array.Sort(write);
    Array.Sort(read);
    Console.WriteLine("mono write_default_ns {0:F0}", write[rounds / 2]);
    Console.WriteLine("mono read_default_ns {0:F0}", read[rounds / 2]);
    Console.WriteLine("mono write_default_best_ns {0:F0}", write[0]);
    Console.WriteLine("mono read_default_best_ns {0:F0}", read[0]);
    Console.WriteLine("mono default_bytes {0}", bytes.Length);
  }

  static int Main(string[] args) {
    try {
      if (args.Length == 1 && args[0] == "library") {
        Console.WriteLine(typeof(GameData).Assembly.FullName);
      } else if (args.Length == 2 && args[0] == "write-cases") {
        WriteCases(args[1]);
      } else if (args.Length == 2 && args[0] == "dump") {
        using (var stdout = Console.OpenStandardOutput()) {
          byte[] text = Utf8.GetBytes(Dump.Of(Read(args[1])));
          stdout.Write(text, 0, text.Length);
        }
      } else if (args.Length >= 3 && args.Length % 2 == 1 && args[0] == "dump") {
        for (int i = 1; i < args.Length; i += 2) File.WriteAllText(args[i + 1], Dump.Of(Read(args[i])), Utf8);
      } else if (args.Length == 2 && args[0] == "bench") {
        Bench(int.Parse(args[1]));
      } else {
        Console.Error.WriteLine("usage: SaveTool.exe library | write-cases DIR | dump FILE [OUT [FILE OUT]...] | bench N");
        return 2;
      }
      return 0;
    } catch (Exception e) {
      Console.Error.WriteLine("SaveTool: " + e.GetType().Name + ": " + e.Message);
      return 1;
    }
  }
}
