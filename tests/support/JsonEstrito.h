#pragma once
// The JSON a program printed, read by Qt's strict parser, never by the program's own reader: an
// object's members by name, those of an inner object as "outer.inner", each as text (a number
// in its shortest decimal form, "true", "false", "null").
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <optional>
#include <string>
#include <vector>

using MembrosJson = std::map<std::string, std::string>;

inline std::string TextoDoValor(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Bool:
        return v.toBool() ? "true" : "false";
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (d == static_cast<double>(static_cast<long long>(d)))
            return std::to_string(static_cast<long long>(d));
        return QString::number(d, 'g', 17).toStdString();
    }
    case QJsonValue::String:
        return v.toString().toStdString(); // UTF-8
    default:
        return "?"; // an array: not flattened
    }
}

inline void Achata(const QJsonObject& o, const std::string& prefixo, MembrosJson& membros) {
    for (auto i = o.begin(); i != o.end(); ++i) {
        const std::string chave = prefixo + i.key().toStdString();
        if (i.value().isObject())
            Achata(i.value().toObject(), chave + ".", membros);
        else
            membros[chave] = TextoDoValor(i.value());
    }
}

// The one JSON object the text is (whitespace around it aside); nullopt for anything else.
inline std::optional<QJsonObject> ObjetoJsonEstrito(const std::string& texto) {
    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(texto), &erro);
    if (erro.error != QJsonParseError::NoError || !d.isObject())
        return std::nullopt;
    return d.object();
}

inline std::optional<MembrosJson> MembrosJsonEstrito(const std::string& texto) {
    const auto o = ObjetoJsonEstrito(texto);
    if (!o)
        return std::nullopt;
    MembrosJson membros;
    Achata(*o, "", membros);
    return membros;
}

// The objects of the array member nome, each flattened.
inline std::optional<std::vector<MembrosJson>> ListaJsonEstrita(const std::string& texto,
                                                                const std::string& nome) {
    const auto o = ObjetoJsonEstrito(texto);
    if (!o || !(*o)[QString::fromStdString(nome)].isArray())
        return std::nullopt;
    std::vector<MembrosJson> lista;
    for (const QJsonValue& v : (*o)[QString::fromStdString(nome)].toArray()) {
        if (!v.isObject())
            return std::nullopt;
        MembrosJson membros;
        Achata(v.toObject(), "", membros);
        lista.push_back(std::move(membros));
    }
    return lista;
}
